#pragma once
// An actions manager over fake items that write what the action callbacks
// asked of them into one journal, a scene object with a backdrop that takes
// touches, and the virtual mixer of the sound fixture.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/sound_fixture.h"
#include "core/booksystem/actionsmanager.h"
#include "core/booksystem/sceneitems/sceneitem.h"
#include "core/usersmanagement/playablegame.h"
#include "engine/display.h"

namespace app::testing {

inline std::string joinParams(const ActionRecord& a) {
  std::string s;
  for (size_t i = 0; i < a.params.size(); ++i) s += (i ? "," : "") + a.text(i).value_or("");
  return s;
}

// Every operation an action can reach, noted as "id:operation arguments".
class FakeItem : public SceneItem {
 public:
  std::function<void(const std::string&)> note;
  // Runs after reset() is noted: lets a test tear the scene down mid-action.
  std::function<void()> onReset;

  std::shared_ptr<engine::Group> build(const std::string&, const XmlElement&, const std::string&,
                                       std::optional<engine::Dir>, SceneItem*) override {
    return nullptr;
  }
  bool playAnimation(const ActionRecord& a) override { return say("play " + joinParams(a)); }
  bool playAnimationRandomLoop(const ActionRecord& a) override { return say("playRandomLoop " + joinParams(a)); }
  bool stopAnimation() override { return say("stop"); }
  bool startEmitter() override { return say("startEmitter"); }
  bool pauseEmitter() override { return say("pauseEmitter"); }
  bool stopEmitter() override { return say("stopEmitter"); }
  bool setAnimation(const std::string& name, bool loop) override {
    return say("setAnimation " + name + (loop ? " loop" : " once"));
  }
  bool addAnimation(const std::string& name, bool loop, float delay) override {
    return say("addAnimation " + name + (loop ? " loop " : " once ") + std::to_string(delay).substr(0, 4));
  }
  bool startGame(std::optional<int> level) override {
    return say("startGame " + (level ? std::to_string(*level) : std::string("default")));
  }
  bool update(std::optional<double> count, std::optional<double> total) override {
    auto n = [](std::optional<double> v) { return v ? std::to_string(static_cast<int>(*v)) : std::string("none"); };
    return say("update " + n(count) + "/" + n(total));
  }
  bool reset() override {
    say("reset");
    if (onReset) onReset();
    return true;
  }

 private:
  bool say(const std::string& what) {
    if (note) note(pId + ":" + what);
    return true;
  }
};

class FakeGame : public FakeItem, public PlayableGame {
 public:
  using FakeItem::startGame;
  void startGame(int) override {}
};

class ActionsFixture : public SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    sceneGroup = engine::makeGroup();
    stage().insert(sceneGroup);
    auto backdrop = std::make_shared<engine::Rect>(2000, 2000);
    sceneGroup->insert(backdrop);
    scene.pId = "scene";
    scene.pDisplayGroup = sceneGroup;
    manager = std::make_unique<ActionsManager>(&scene);
    manager->addItem(&scene);
  }
  void TearDown() override {
    if (manager) manager->destroy();
    manager.reset();
    items.clear();
    SoundFixture::TearDown();
  }

  // A registered item whose group holds a 100 x 100 square centred at (x, y).
  template <class T = FakeItem>
  T& addItem(const std::string& id, float x = 0, float y = 0, bool registered = true) {
    auto item = std::make_unique<T>();
    item->pId = id;
    item->note = [this](const std::string& line) { journal.push_back(line); };
    auto group = engine::makeGroup();
    auto square = std::make_shared<engine::Rect>(100, 100);
    square->x = x;
    square->y = y;
    group->insert(square);
    sceneGroup->insert(group);
    item->pDisplayGroup = group;
    T& ref = *item;
    if (registered) manager->addItem(&ref);
    items.push_back(std::move(item));
    return ref;
  }

  // Runs every clause of the string as if its trigger had delivered `event`.
  void run(ActionTarget* source, const std::string& actions, engine::Event* event = nullptr) {
    for (const ActionRecord& r : parseActions(source, actions)) manager->processEvent(event, r);
  }

  std::shared_ptr<engine::Group> sceneGroup;
  ActionTarget scene;
  std::unique_ptr<ActionsManager> manager;
  std::vector<std::unique_ptr<FakeItem>> items;
  std::vector<std::string> journal;
};

}  // namespace app::testing
