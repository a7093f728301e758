/*
 * Drives the screen between two book scenes through real scene changes in virtual time. A small
 * book is written and loaded, a scene is requested, and the clock is advanced to stop during or
 * after the fades. The tests follow one element from the request to the book scene, and check that
 * the screen stays put without a usable element and does nothing once it is left early.
 */
#include "core/booksystem/scenes/loading.h"

#include <gtest/gtest.h>

#include <string>

#include "book_fixture.h"

namespace app {
namespace {

class LoadingSceneTest : public testing::BookFixture {
 protected:
  // Looked up afresh on each call, because the scene exists for part of a test only; a failed
  // lookup or another type gives null.
  LoadingScene* loading() const { return dynamic_cast<LoadingScene*>(runtime->scenes().find(kLoadingScene)); }
};

TEST_F(LoadingSceneTest, HandsTheSameElementOnAfterTheBlankStep) {
  writeBook("fidrel", scene("pong"));
  loadBook("fidrel");
  scenes().registerScene("test.blank2", [] { return std::make_unique<engine::Scene>(); });
  scenes().gotoScene("test.blank");
  scenes().gotoScene("test.blank2");
  books().gotoScene("pong");
  // At 100 ms the first fade is still running, so the loading scene can be inspected before it
  // hands over.
  runtime->advance(100);
  ASSERT_NE(loading(), nullptr);
  EXPECT_EQ(loading()->sceneXML(), books().getSceneById("pong")->XML) << "it keeps its parameter";
  EXPECT_EQ(loading()->view()->numChildren(), 0) << "its view stays empty";

  runtime->advance(150);  // the first fade is over; the hand-over waits 1 ms
  EXPECT_FALSE(scenes().find("test.blank")) << "hidden screens are discarded";
  EXPECT_FALSE(scenes().find("test.blank2")) << "so is the screen left";
  runtime->advance(1000);
  EXPECT_EQ(scenes().currentName(), kBookScene);
  EXPECT_FALSE(scenes().find(kLoadingScene)) << "it exists only between the fades";
}

TEST_F(LoadingSceneTest, WithoutAnElementOrWithAnUnknownTypeItStaysBlank) {
  struct Case {
    const char* what;
    std::string type;  // empty: no element at all
    // A null log checks nothing for that row; it does not assert silence.
    const char* log;
  };
  const Case cases[] = {
      {"no element", "", nullptr},
      {"unknown type", "quiz", "[Loading Scene] - Error: Unknown scene type: \"quiz\" (scene \"q\")"},
      {"the loading scene itself", "loading",
       "[Loading Scene] - Error: Unknown scene type: \"loading\" (scene \"q\")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    lines.clear();
    scenes().gotoScene("test.blank");
    runtime->advance(100);
    if (c.type.empty()) {
      scenes().removeScene(kLoadingScene);
      scenes().gotoScene(kLoadingScene);
    } else {
      writeBook("x", scene("q", "", c.type));
      loadBook("x");
      books().gotoScene("q");
    }
    // Well past the fade and the 1 ms wait, so a hand-over would have happened by now.
    runtime->advance(1000);
    EXPECT_EQ(scenes().currentName(), kLoadingScene);
    EXPECT_FALSE(scenes().find(kBookScene));
    if (c.log) {
      EXPECT_TRUE(logged(c.log));
    }
  }
}

TEST_F(LoadingSceneTest, LeftBeforeTheHandOverItGoesNowhere) {
  writeBook("fidrel", scene("pong"));
  loadBook("fidrel");
  books().gotoScene("pong");
  runtime->advance(100);
  // Finishes the running fade at once (the loading scene's show ends), then leaves.
  scenes().gotoScene("test.blank");
  // A hand-over left pending by the show that just ended would fire within this second.
  runtime->advance(1000);
  EXPECT_EQ(scenes().currentName(), "test.blank");
  EXPECT_FALSE(scenes().find(kBookScene));
}

}  // namespace
}  // namespace app
