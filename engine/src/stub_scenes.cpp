// Placeholder until the scene manager lands.
#include "engine/scenes.h"
namespace engine {
struct SceneManager::Impl {};
SceneManager::SceneManager() = default;
SceneManager::~SceneManager() = default;
void SceneManager::registerScene(const std::string&, Factory) {}
bool SceneManager::isRegistered(const std::string&) const { return false; }
void SceneManager::gotoScene(const std::string&, SceneOptions) {}
void SceneManager::showOverlay(const std::string&, SceneOptions) {}
void SceneManager::hideOverlay(const std::string&, double) {}
void SceneManager::removeScene(const std::string&) {}
void SceneManager::removeHidden() {}
std::string SceneManager::currentName() const { return {}; }
std::string SceneManager::overlayName() const { return {}; }
std::string SceneManager::previousName() const { return {}; }
Scene* SceneManager::current() const { return nullptr; }
Scene* SceneManager::overlay() const { return nullptr; }
Scene* SceneManager::find(const std::string&) const { return nullptr; }
bool SceneManager::inTransition() const { return false; }
void SceneManager::update(double) {}
}  // namespace engine
