/*
 * Loads a book's XML into a flat list of scene records and switches the game to one of them.
 * loadFromFile replaces the scene list, and gotoScene then looks an id up in it, stores the result
 * as the current scene and opens the loading scene with that scene's XML as a parameter. An
 * unreadable book leaves the list empty, so later requests are logged and dropped.
 */
#include "core/booksystem/bookmanager.h"

#include "core/libs/xmlparser.h"
#include "core/scenechange.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scenes.h"

namespace app {

namespace {
constexpr const char* kTag = "[Book Manager]";
}

BookManager* bookManager() { return dynamic_cast<BookManager*>(gBookManager.get()); }

void BookManager::loadFromFile(const std::string& fileName, const std::string& folder,
                               std::optional<engine::Dir> baseDir) {
  pBasePath = baseDir.value_or(engine::Dir::Resource);
  pResourcesPath = folder;
  pScenes.clear();

  std::shared_ptr<const XmlElement> root = newParser().loadFile(folder + fileName, pBasePath);
  const XmlElement* book = root ? root->child("book") : nullptr;
  if (!book) {
    engine::log(std::string(kTag) + (root ? " - Error: Book file has no book element: "
                                          : " - Error: Book file doesn't exist: ") +
                fileName);
    // Forget the previous book, so that no game is recorded under it.
    pId.clear();
    pSceneId.clear();
    pCurrentScene = 0;
    pSceneType.reset();
    pBookXML.reset();
    pAuthor = pTitle = pDescription = pCollection = nullptr;
    return;
  }
  pBookXML = root;
  pId = std::string(book->attr("id").value_or(""));
  pAuthor = book->child("author");
  pTitle = book->child("title");
  pDescription = book->child("description");
  pCollection = book->child("collection");

  const XmlElement* scenes = book->child("scenes");
  if (!scenes) {
    engine::log(std::string(kTag) + " - Error: Book has no scenes: " + fileName);
    return;
  }
  for (const XmlElement* scene : scenes->children("scene")) {
    // The aliasing constructor makes a pointer to the scene element that shares ownership of root,
    // so a record held elsewhere stays valid after another book is loaded.
    pScenes.push_back({std::string(scene->attr("id").value_or("")), std::string(scene->attr("type").value_or("")),
                       std::shared_ptr<const XmlElement>(root, scene)});
  }
}

std::optional<BookManager::Found> BookManager::getSceneById(const std::string& sceneId) const {
  // The first match wins when ids repeat. The returned index is 1-based: the record at position 0
  // gives 1.
  for (size_t i = 0; i < pScenes.size(); ++i) {
    if (pScenes[i].id == sceneId) return Found{pScenes[i].XML, static_cast<int>(i + 1)};
  }
  return std::nullopt;
}

std::string BookManager::getCurrentSceneName() const {
  // With three scenes, 3 reads element 2, while 0 and 4 both give an empty name.
  if (pCurrentScene < 1 || pCurrentScene > static_cast<int>(pScenes.size())) return {};
  return pScenes[pCurrentScene - 1].id;
}

void BookManager::gotoScene(const std::string& sceneId) {
  auto found = getSceneById(sceneId);
  if (!found) {
    engine::log(std::string(kTag) + " - Error: Scene not found: " + sceneId);
    return;
  }
  const SceneRecord& scene = pScenes[found->index - 1];
  pSceneId = scene.id;
  pCurrentScene = found->index;
  pSceneType = scene.type;

  auto& scenes = engine::rt().scenes();
  // The loading scene serves each request, so one left from an earlier request is removed before
  // the change creates its parameters anew.
  if (scenes.find(kLoadingScene)) scenes.removeScene(kLoadingScene);
  engine::SceneOptions fade;
  fade.effect = "fade";
  fade.time = 200;
  fade.params.set(kSceneXmlParam, scene.XML);
  changeScene(kLoadingScene, std::move(fade));
}

}  // namespace app
