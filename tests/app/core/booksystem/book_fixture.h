#pragma once
// A runtime with the book system's scenes, a book manager, an English
// configuration and a sound manager on the virtual mixer, plus a scene item
// class "test.recorder" that writes down what actions do to it. Books are
// written into the fixture's own resource directory.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/core_fixture.h"
#include "core/booksystem/bookmanager.h"
#include "core/booksystem/sceneitems/itemregistry.h"
#include "core/config.h"
#include "core/libs/xmlparser.h"
#include "core/soundmanager.h"
#include "engine/audio.h"
#include "engine/display.h"
#include "engine/runtime.h"
#include "engine/scenes.h"
#include "scenes/sceneregistry.h"

namespace app::testing {

// "reset:<id>" for each reset an action asks of a recorder, "destroy:<id>"
// when its layer destroys it; in order.
inline std::vector<std::string>& bookJournal() {
  static std::vector<std::string> journal;
  return journal;
}

class RecorderItem : public SceneItem {
 public:
  std::shared_ptr<engine::Group> build(const std::string& id, const XmlElement& element, const std::string& path,
                                       std::optional<engine::Dir> baseDir, SceneItem* parent) override {
    pId = id;
    pItemXML = &element;
    pResourcePath = path;
    pBasePath = baseDir.value_or(engine::Dir::Resource);
    pParentItem = parent;
    auto group = engine::makeGroup();
    group->name = id;
    group->insert(std::make_shared<engine::Rect>(10.f, 10.f));
    pDisplayGroup = group;
    return group;
  }
  bool reset() override {
    bookJournal().push_back("reset:" + pId);
    return true;
  }
  void destroy() override {
    bookJournal().push_back("destroy:" + pId);
    if (auto* g = pDisplayGroup.get()) g->removeSelf();
  }
};

class BookFixture : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    bookJournal().clear();
    runtime->setAudio(engine::makeVirtualAudio());
    gConfig = std::make_unique<Config>();
    gConfig->pLanguage = "en";
    gSoundManager = std::make_unique<SoundManager>();
    gSoundManager->init();
    gBookManager = std::make_unique<BookManager>();
    registerItemType("test.recorder", [] { return std::make_unique<RecorderItem>(); });
    registerBookSystemScenes(runtime->scenes());
    runtime->scenes().registerScene("test.blank", [] { return std::make_unique<engine::Scene>(); });
  }
  void TearDown() override {
    // Screens first, while the services they use still exist.
    runtime->scenes().removeAll();
    runtime->advance(1);
    gSoundManager.reset();
    CoreFixture::TearDown();
  }

  BookManager& books() { return *bookManager(); }
  engine::SceneManager& scenes() { return runtime->scenes(); }

  // books/<id>/scenes.xml holding these scene elements.
  void writeBook(const std::string& id, const std::string& scenesXml) {
    write(res("books/" + id + "/scenes.xml"),
          "<book id=\"" + id + "\"><author>A. Writer</author><scenes>" + scenesXml + "</scenes></book>");
  }
  void loadBook(const std::string& id) { books().loadFromFile("scenes.xml", "books/" + id + "/"); }

  // A scene element with one page "p1" and one layer of these items.
  static std::string scene(const std::string& id, const std::string& items = "",
                           const std::string& type = "bookscene") {
    return "<scene id=\"" + id + "\" type=\"" + type + "\"><pages><page id=\"p1\" bound1=\"0\" bound2=\"1332\"/>" +
           "</pages><layers><layer id=\"l\">" + items + "</layer></layers></scene>";
  }
  static std::string recorder(const std::string& id, const std::string& actions = "") {
    return "<item id=\"" + id + "\" type=\"test.recorder\" left=\"666\" top=\"480\"" +
           (actions.empty() ? std::string() : " actions=\"" + actions + "\"") + "/>";
  }

  // Long enough for both fades and the blank step between them.
  void enter(const std::string& sceneId) {
    books().gotoScene(sceneId);
    runtime->advance(1000);
  }
  int count(const std::string& entry) const {
    int n = 0;
    for (const auto& e : bookJournal()) n += e == entry;
    return n;
  }
};

}  // namespace app::testing
