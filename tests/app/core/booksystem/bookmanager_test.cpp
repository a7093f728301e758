/*
 * Drives the book manager in two settings: small books written as XML just before they are loaded,
 * and a full app start over the shipped content. The usual path is writeBook, loadBook, which
 * replaces the scene records, then gotoScene, which records the request at once while the screen
 * changes only as virtual time advances. Checks right after gotoScene therefore read the manager's
 * record, and checks after an advance read the screen. Log messages are matched through logged(),
 * with lines cleared where a test looks only for later ones.
 */
#include "core/booksystem/bookmanager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book_fixture.h"
#include "core/booksystem/scenes/bookscene.h"
#include "startup.h"
#include "support/harness.h"

namespace app {
namespace {

class BookManagerTest : public testing::BookFixture {};

TEST_F(BookManagerTest, ANewManagerHasNoBook) {
  BookManager fresh;
  // Scene numbers start at 1, so 0 can stand for no scene.
  EXPECT_EQ(fresh.pCurrentScene, 0);
  EXPECT_FALSE(fresh.pSceneType);
  EXPECT_TRUE(fresh.pScenes.empty());
  EXPECT_EQ(fresh.pBasePath, engine::Dir::Documents);
  EXPECT_EQ(fresh.pResourcesPath, "");
  EXPECT_EQ(fresh.pId, "");
  EXPECT_EQ(fresh.getCurrentSceneName(), "");
  EXPECT_FALSE(fresh.getSceneById("any"));
}

TEST_F(BookManagerTest, LoadsTheScenesInDocumentOrder) {
  struct Case {
    const char* what;
    std::string scenes;
    std::vector<std::string> ids;
  };
  const Case cases[] = {
      {"one scene", scene("pong"), {"pong"}},
      {"several", scene("pong") + scene("pipes") + scene("maze"), {"pong", "pipes", "maze"}},
      {"a repeated id", scene("pong") + scene("pipes") + scene("pong", "", "other"), {"pong", "pipes", "pong"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each pass loads over the previous one under the same name. The ids are compared as a whole
    // list, so a record left from an earlier pass would fail the check.
    writeBook("fidrel", c.scenes);
    loadBook("fidrel");
    EXPECT_EQ(books().pId, "fidrel");
    EXPECT_EQ(books().pResourcesPath, "books/fidrel/");
    EXPECT_EQ(books().pBasePath, engine::Dir::Resource);
    ASSERT_NE(books().pAuthor, nullptr);
    EXPECT_EQ(books().pAuthor->text(), "A. Writer");
    EXPECT_EQ(books().pTitle, nullptr);
    std::vector<std::string> ids;
    for (const auto& s : books().pScenes) {
      ids.push_back(s.id);
      ASSERT_TRUE(s.XML);
      EXPECT_EQ(s.XML->attrOr("id", ""), s.id) << "the record keeps its own element";
    }
    EXPECT_EQ(ids, c.ids);
  }
  // With the repeated id the first of them answers.
  auto found = books().getSceneById("pong");
  ASSERT_TRUE(found);
  // The last case loaded pong, pipes, pong, numbered 1, 2 and 3. Index 1 and the type bookscene
  // both show that the first pong was found, since the last was written with other.
  EXPECT_EQ(found->index, 1);
  EXPECT_EQ(found->XML->attrOr("type", ""), "bookscene");
  EXPECT_EQ(books().getSceneById("pipes")->index, 2);
  EXPECT_FALSE(books().getSceneById("nothing"));
}

TEST_F(BookManagerTest, SceneElementsOutliveTheManagersBook) {
  writeBook("fidrel", scene("pong"));
  loadBook("fidrel");
  // This pointer has to keep the element and its children readable after the records are replaced
  // and the manager lets go of its document.
  std::shared_ptr<const XmlElement> element = books().getSceneById("pong")->XML;
  writeBook("nuba", scene("maze"));
  loadBook("nuba");
  books().pBookXML.reset();
  EXPECT_EQ(element->attrOr("id", ""), "pong");
  EXPECT_EQ(element->child("pages")->child("page")->attrOr("id", ""), "p1");
}

TEST_F(BookManagerTest, GotoSceneGoesThroughTheLoadingSceneAndAnswersAtOnce) {
  writeBook("fidrel", scene("pong") + scene("pipes"));
  loadBook("fidrel");
  EXPECT_EQ(books().getCurrentSceneName(), "") << "before any request";

  books().gotoScene("pipes");
  EXPECT_EQ(books().getCurrentSceneName(), "pipes");
  EXPECT_EQ(books().pSceneId, "pipes");
  EXPECT_EQ(books().pCurrentScene, 2);
  EXPECT_EQ(books().pSceneType, "bookscene");

  runtime->advance(100);  // the first fade: the loading scene comes in
  EXPECT_EQ(scenes().currentName(), kLoadingScene);
  EXPECT_FALSE(scenes().find(kBookScene));
  EXPECT_EQ(books().getCurrentSceneName(), "pipes") << "during the blank step";

  // Together with the 100 ms above this makes one second, enough for the loading scene to come and
  // go and the book scene to fade in.
  runtime->advance(900);
  EXPECT_EQ(scenes().currentName(), kBookScene);
  auto* shown = dynamic_cast<BookScene*>(scenes().current());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->pId, "pipes");
  EXPECT_FALSE(scenes().find(kLoadingScene)) << "hidden scenes are discarded";
  EXPECT_EQ(books().getCurrentSceneName(), "pipes");

  // Loading another book keeps the request.
  writeBook("nuba", scene("a") + scene("b") + scene("c"));
  loadBook("nuba");
  EXPECT_EQ(books().pSceneId, "pipes");
  // The number still belongs to the request for pipes. It is not a position in the new book, whose
  // second scene is b.
  EXPECT_EQ(books().pCurrentScene, 2);
}

TEST_F(BookManagerTest, AnUnknownSceneIsLoggedAndNothingChanges) {
  writeBook("fidrel", scene("pong"));
  loadBook("fidrel");
  enter("pong");
  auto* before = scenes().current();

  books().gotoScene("nothing");
  // A full scene change fits in this second, so a transition started by mistake would have
  // replaced the scene by now.
  runtime->advance(1000);
  EXPECT_TRUE(logged("[Book Manager] - Error: Scene not found: nothing"));
  EXPECT_EQ(scenes().current(), before);
  EXPECT_EQ(books().pSceneId, "pong");
  EXPECT_EQ(books().getCurrentSceneName(), "pong");
}

TEST_F(BookManagerTest, AMissingBookForgetsThePreviousOne) {
  writeBook("fidrel", scene("pong"));
  loadBook("fidrel");
  books().gotoScene("pong");
  runtime->advance(1000);

  books().loadFromFile("scenes.xml", "books/nobody/");
  EXPECT_TRUE(logged("[Book Manager] - Error: Book file doesn't exist: scenes.xml"));
  EXPECT_FALSE(logged("doesn't exist: books/nobody/")) << "the file name alone";
  EXPECT_TRUE(books().pScenes.empty());
  EXPECT_EQ(books().pResourcesPath, "books/nobody/");
  // Nothing may be recorded under the book left behind.
  EXPECT_EQ(books().pId, "");
  EXPECT_EQ(books().getCurrentSceneName(), "");
  EXPECT_EQ(books().pAuthor, nullptr);

  lines.clear();
  // The id was valid in the first book, so only a cleared list makes it unknown.
  books().gotoScene("pong");
  EXPECT_TRUE(logged("[Book Manager] - Error: Scene not found: pong"));
}

TEST_F(BookManagerTest, FilesThatAreNoBooksLeaveNoScenes) {
  struct Case {
    const char* what;
    std::string text;
    const char* log;
  };
  const Case cases[] = {
      {"another root", "<library id=\"x\"><scenes><scene id=\"a\"/></scenes></library>", "no book element"},
      {"no scenes", "<book id=\"x\"><title/></book>", "Book has no scenes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    lines.clear();
    write(res("books/x/scenes.xml"), c.text);
    loadBook("x");
    EXPECT_TRUE(logged(c.log));
    EXPECT_TRUE(books().pScenes.empty());
    // In the first case the file does hold a scene a, but under the wrong root, so it must stay
    // out of reach.
    books().gotoScene("a");
    EXPECT_TRUE(logged("Scene not found: a"));
  }
}

// The development start: a book's scene at once, over the shipped content.
class BookStartTest : public engine::test::EngineTest {
 protected:
  // The language option is set before the base set-up. The virtual audio needs the runtime, so it
  // follows the set-up, and both are in place before a test calls startApp.
  void SetUp() override {
    options.system.uiLanguage = "en";
    EngineTest::SetUp();
    runtime().setAudio(engine::makeVirtualAudio());
  }
  void TearDown() override {
    // The app stops while the engine it runs on still exists, the reverse of the start.
    stopApp();
    EngineTest::TearDown();
  }
};

TEST_F(BookStartTest, StartsOnTheAskedSceneOfTheAskedBook) {
  StartOptions so;
  so.debug = true;
  so.book = "fidrel";
  so.bookScene = "pianola";
  startApp(so);
  // Read before any time passes: the start itself loads the book and records the request, and the
  // screen follows during the advance below.
  EXPECT_EQ(bookManager()->pId, "fidrel");
  EXPECT_EQ(bookManager()->getCurrentSceneName(), "pianola");
  advance(1000);
  EXPECT_EQ(runtime().scenes().currentName(), kBookScene);
  auto* scene = dynamic_cast<BookScene*>(runtime().scenes().current());
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->pId, "pianola");
  EXPECT_FALSE(runtime().scenes().find("scenes.wbwsplash")) << "instead of the first screen";
}

}  // namespace
}  // namespace app
