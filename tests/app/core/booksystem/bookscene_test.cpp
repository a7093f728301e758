/*
 * Plays small scenes written as XML and inspects the BookScene built from them, from opening
 * through tilt, text and sound to teardown. A test loads its book, enters a scene through the book
 * manager and advances virtual time, which moves frames, timers and transitions. Recorder items
 * note their resets and destruction in bookJournal, a list shared by the whole test, so it is
 * cleared where only later entries matter. Going to test.blank tears a scene down, which lets
 * loops build a new one on each pass.
 */
#include "core/booksystem/scenes/bookscene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../sound_fixture.h"
#include "book_fixture.h"
#include "core/booksystem/actionsmanager.h"
#include "core/booksystem/pagesmanager.h"
#include "engine/input.h"
#include "engine/timers.h"

namespace app {
namespace {

using testing::bookJournal;

// Scene "s1": its own action resets x; its first page, "y", resets the item
// of its own id; the second page's action is never run; three items reset
// themselves on "onLoad", two in the back layer and one in the front layer.
// The sequence "tick", started by the scene, resets w at once and then
// every 500 ms.
const char* const kOpeningScene = R"xml(
<scene id="s1" type="bookscene" actions="enterScene:(reset,[x]);enterScene:(playSequence,[],[tick])">
  <pages>
    <page id="y" bound1="0" bound2="1332" actions="enterPage:(reset)"/>
    <page id="p2" bound1="1332" bound2="2664" actions="enterPage:(reset,[z])"/>
  </pages>
  <layers>
    <layer id="back">
      <item id="x" type="test.recorder"/>
      <item id="y" type="test.recorder"/>
      <item id="l1" type="test.recorder" actions="onLoad:(reset)"/>
      <item id="l2" type="test.recorder" actions="onLoad:(reset)"/>
    </layer>
    <layer id="front">
      <item id="l3" type="test.recorder" actions="onLoad:(reset)"/>
      <item id="z" type="test.recorder"/>
      <item id="w" type="test.recorder"/>
    </layer>
  </layers>
  <sequences>
    <sequence id="tick" loop="0"><task time="500" actions="t:(reset,[w])"/></sequence>
  </sequences>
</scene>)xml";

class BookSceneTest : public testing::BookFixture {
 protected:
  // Looks the scene up by name instead of taking the current one, so it also works in the middle
  // of a transition. The result is null while the scene doesn't exist, and tests assert on it
  // before use.
  BookScene* shown() const { return dynamic_cast<BookScene*>(runtime->scenes().find(kBookScene)); }
  // The book "nuba" with these scenes, loaded.
  void book(const std::string& scenesXml) {
    writeBook("nuba", scenesXml);
    loadBook("nuba");
  }
  // Keeps the journal's order and drops the other entries, such as destroy. The prefix has six
  // characters, so reset:x becomes x.
  std::vector<std::string> resets() const {
    std::vector<std::string> out;
    for (const auto& e : bookJournal())
      if (e.rfind("reset:", 0) == 0) out.push_back(e.substr(6));
    return out;
  }
  // Needs a scene on show. The pointer is borrowed from the layer and ends with it, while an index
  // past the last layer throws.
  engine::Group* layerGroup(size_t index) const { return shown()->pLayers.at(index)->pDisplayGroup.get(); }
};

TEST_F(BookSceneTest, OpeningEventsRunInOrderBeforeTheFadeIn) {
  book(kOpeningScene);
  // Requested without waiting for the scene to settle, so that the loop below can stop on the
  // frame in which it is created.
  books().gotoScene("s1");
  while (!shown() && runtime->now() < 2000) runtime->advance(1000.0 / 30);  // frame by frame
  // The loop gives up at 2000 ms of virtual time, so a scene that never appears fails here instead
  // of hanging the test.
  ASSERT_NE(shown(), nullptr);
  EXPECT_TRUE(scenes().inTransition()) << "all of it happens in the create phase";
  // enterScene, then enterPage of the first page only (on the item named by
  // the page's id), then onLoad layer by layer and item by item.
  EXPECT_EQ(resets(), (std::vector<std::string>{"x", "w", "y", "l1", "l2", "l3"}));

  runtime->advance(1200);
  // Only the action of page p2 resets z, and that page is never entered.
  EXPECT_EQ(count("reset:z"), 0);
  EXPECT_EQ(count("reset:l1"), 1) << "each opening event once";
  EXPECT_EQ(count("reset:x"), 1);
  // One reset comes at creation and the others at 500 and 1000 ms. The next would be due at 1500
  // ms, after the 1200 ms advanced here.
  EXPECT_EQ(count("reset:w"), 3) << "the sequence counts from the create phase";
}

TEST_F(BookSceneTest, BuildsTheSceneObjectPagesAndLayers) {
  book(kOpeningScene);
  enter("s1");
  BookScene* s = shown();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->pId, "s1");
  ASSERT_TRUE(s->pDisplayGroup);
  EXPECT_EQ(s->pDisplayGroup->parent(), s->view());
  ASSERT_FALSE(s->pActionsManager->pItems.empty());
  EXPECT_EQ(s->pActionsManager->pItems.front(), static_cast<ActionTarget*>(s)) << "the scene is the first item";
  // The id y belongs to both a page and an item. The lookup has to give the item, which the cast
  // below confirms.
  EXPECT_EQ(s->pActionsManager->getItemById("y")->pId, "y") << "pages are never items";
  EXPECT_NE(dynamic_cast<SceneItem*>(s->pActionsManager->getItemById("y")), nullptr);

  const auto& pages = s->pPagesManager->pPages;
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(s->pPagesManager->pCurrentPage, pages[0].get());
  EXPECT_EQ(s->pPagesManager->pTriggersManager, s->pActionsManager.get());
  EXPECT_EQ(pages[1]->number, 2);
  EXPECT_EQ(pages[1]->pId, "p2");
  EXPECT_EQ(pages[1]->leftbound, 1332);
  EXPECT_EQ(pages[1]->rightbound, 2664);

  // Layer groups in document order, later ones above.
  ASSERT_EQ(s->pLayers.size(), 2u);
  ASSERT_EQ(s->pDisplayGroup->numChildren(), 2);
  EXPECT_EQ(s->pDisplayGroup->child(0), layerGroup(0));
  EXPECT_EQ(s->pDisplayGroup->child(1), layerGroup(1));
  EXPECT_EQ(s->pLayers[1]->pSceneId, "s1");
  EXPECT_EQ(s->pLayers[1]->pResourcesPath, "books/nuba/");
  EXPECT_EQ(s->pLayers[1]->pResourcesBasePath, engine::Dir::Resource);
}

TEST_F(BookSceneTest, EnterPageCarriesThePageRecord) {
  // The parser's result sits above the root element, which is why pages is fetched as its child.
  auto pages = XmlParser().ParseXmlText(R"(<pages><page id="only" bound1="5" bound2="9"/></pages>)");
  PagesManager manager;
  // Built by hand, without a scene and with null for the other two arguments, so the listener
  // added below is what observes the event.
  manager.build(*pages->child("pages"), nullptr, nullptr);
  ASSERT_EQ(manager.pPages.size(), 1u) << "one page counts as a list of one";
  PageRecord* page = manager.pCurrentPage;
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->number, 1);
  EXPECT_EQ(page->leftbound, 5);
  PageRecord* seen = nullptr;
  page->pDisplayGroup->addEventListener("enterPage", [&](engine::Event& e) {
    // The field is read as a PageRecord pointer, so a listener gets the manager's own record and
    // not a copy. It is valid only until destroy.
    seen = e.fields.get<PageRecord*>("page");
    return true;
  });
  manager.dispatchEnterEvent(page);
  EXPECT_EQ(seen, page);

  // A Ref doesn't keep its group alive. It turns false once the group is gone, which a plain
  // pointer could not show.
  engine::Ref<engine::Group> target = page->pDisplayGroup;
  manager.destroy();
  EXPECT_TRUE(manager.pPages.empty());
  EXPECT_EQ(manager.pCurrentPage, nullptr);
  EXPECT_FALSE(target) << "the page's event target is gone";
}

TEST_F(BookSceneTest, TeardownLeavesNothingRunning) {
  // Taken before the book is loaded, as the level the timer count must return to at the end.
  const int timersBefore = runtime->timers().count();
  // The scene has an endless sequence, accelerometer input, padding and a layer with deep, so that
  // there is a timer and both runtime listeners to clean up.
  book(R"xml(<scene id="s1" type="bookscene" accelerometer="1" padding="100" actions="enterScene:(playSequence,[],[tick])">
    <pages><page id="p1"/></pages>
    <layers><layer deep="1"><item id="x" type="test.recorder"/><item id="y" type="test.recorder"/></layer>
            <layer><item id="z" type="test.recorder"/></layer></layers>
    <sequences><sequence id="tick" loop="0"><task time="500" actions="t:(reset,[x])"/></sequence></sequences>
  </scene>)xml");
  enter("s1");
  BookScene* s = shown();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(runtime->hasEventListener("enterFrame"));
  EXPECT_TRUE(runtime->hasEventListener("accelerometer"));
  engine::Ref<engine::Group> sceneGroup = s->pDisplayGroup;
  engine::Ref<engine::Group> page = s->pPagesManager->pCurrentPage->pDisplayGroup;
  // Drops the opening entries, so the comparison below sees destruction alone.
  bookJournal().clear();

  scenes().gotoScene("test.blank");  // the hide "will" step tears down at once
  // Items go in reverse too: z from the second layer, then y and x from the first.
  EXPECT_EQ(bookJournal(), (std::vector<std::string>{"destroy:z", "destroy:y", "destroy:x"}))
      << "the layers from the last to the first";
  EXPECT_FALSE(runtime->hasEventListener("enterFrame"));
  EXPECT_FALSE(runtime->hasEventListener("accelerometer"));
  EXPECT_FALSE(sceneGroup);
  EXPECT_FALSE(page);
  // The scene object itself still exists at this point, emptied of its parts. It is read before
  // time advances and not touched afterwards.
  EXPECT_EQ(s->pActionsManager, nullptr);
  EXPECT_EQ(s->pPagesManager, nullptr);
  EXPECT_TRUE(s->pLayers.empty());
  EXPECT_FALSE(s->pTiltState);

  // A listener left behind would receive this sample, and the 3000 ms that follow would hold six
  // runs of the 500 ms task.
  runtime->input().tilt(0.5f, 0.5f, -1);
  runtime->advance(3000);
  EXPECT_EQ(count("reset:x"), 0) << "the sequence died with the scene";
  EXPECT_EQ(runtime->timers().count(), timersBefore);
}

TEST_F(BookSceneTest, AnActionThatLeavesTheSceneEndsItsOwnTrigger) {
  book(scene("s1", recorder("x", "tap:(gotoScene,[],[s2]);tap:(reset,[x])")) + scene("s2", recorder("y")));
  enter("s1");
  ASSERT_EQ(shown()->pId, "s1");
  const engine::DisplayObject* x = shown()->pActionsManager->getItemById("x")->pDisplayGroup.get();
  // Worked out before the tap, because the tap destroys the item and leaves x dangling.
  const engine::Point at = x->localToContent(0, 0);
  bookJournal().clear();

  runtime->input().tap(at.x, at.y);  // tears the scene down inside the tap
  // The first clause destroys the item and the actions manager whose clauses are being run. The
  // trigger has to notice this and stop, or it would go on with objects that are gone.
  EXPECT_EQ(bookJournal(), (std::vector<std::string>{"destroy:x"})) << "the second clause never runs";
  runtime->advance(1000);
  ASSERT_NE(shown(), nullptr);
  EXPECT_EQ(shown()->pId, "s2");
}

TEST_F(BookSceneTest, EnteringTheSameSceneAgainBuildsItAnew) {
  book(kOpeningScene);
  enter("s1");
  BookScene* first = shown();
  ASSERT_NE(first, nullptr);
  // Saved before the journal is cleared, so the last check can prove that the sequence had already
  // run in the first visit.
  const int ticks = count("reset:w");
  bookJournal().clear();

  books().gotoScene("s1");
  runtime->advance(100);
  EXPECT_EQ(count("destroy:l1"), 1) << "torn down when the loading scene comes in";
  runtime->advance(900);
  ASSERT_NE(shown(), nullptr);
  EXPECT_EQ(scenes().currentName(), kBookScene);
  // The closing w is the new sequence's first 500 ms task. A sequence carried over from the first
  // visit would not begin again with the w between x and y.
  EXPECT_EQ(resets(), (std::vector<std::string>({"x", "w", "y", "l1", "l2", "l3", "w"})))
      << "opening events again; the sequence from its first task";
  ASSERT_EQ(shown()->pActionsManager->pSequences.count("tick"), 1u);
  EXPECT_EQ(shown()->pActionsManager->pSequences.at("tick").pCurrentLoop, 0);
  EXPECT_GT(ticks, 0);
}

TEST_F(BookSceneTest, TiltOffsetsFollowGravityWithinThePadding) {
  struct Case {
    float padding;
    double xGravity, yGravity;
    float xOffset, yOffset;
  };
  const Case cases[] = {
      {100, 0, 0, 0, 25},       // flat
      {100, 0, 0.3, 30, 25},
      {100, 0, 0.6, 50, 25},    // clamped to h
      {100, 0, -0.6, -50, 25},
      {100, -0.5, 0, 0, 0},     // -k + k
      {100, 0.5, 0, 0, 50},
      {100, 0.9, -0.1, -10, 50},
      {0, 0.7, 0.7, 0, 0},      // no padding, no movement
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.padding) + " " + std::to_string(c.xGravity) + "," + std::to_string(c.yGravity));
    // A static function, so the arithmetic is checked without building a scene.
    const TiltOffsets o = BookScene::tiltOffsets(c.padding, c.xGravity, c.yGravity);
    EXPECT_FLOAT_EQ(o.xOffset, c.xOffset);
    EXPECT_FLOAT_EQ(o.yOffset, c.yOffset);
  }
}

TEST_F(BookSceneTest, TiltMovesTheLayersWithAParallaxFactor) {
  struct Case {
    const char* attributes;
    bool takesSamples;
    float groupX, groupY;
    // For the sample used below, a yGravity of 0.3, the offsets are 30 and 25, and the factor 2
    // makes them 60 and 50. The y value isn't zero because the flat position already has an offset
    // of 25.
    float farX, farY;  // the layer with factor 2, relative to its rest position
  };
  const Case cases[] = {
      {R"(accelerometer="1" padding="100")", true, -50, -25, 60, 50},
      {R"(accelerometer="2" padding="100")", false, -50, -25, 0, 0},
      {R"(padding="100")", false, -50, -25, 0, 0},
      {R"(accelerometer="1")", true, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attributes);
    book(std::string("<scene id=\"t\" type=\"bookscene\" ") + c.attributes +
         "><pages><page id=\"p\"/></pages><layers>"
         "<layer id=\"far\" deep=\"2\"><item id=\"a\" type=\"test.recorder\"/></layer>"
         "<layer id=\"near\"><item id=\"b\" type=\"test.recorder\"/></layer></layers></scene>");
    enter("t");
    BookScene* s = shown();
    ASSERT_NE(s, nullptr);
    // Only the value 1 subscribes to samples. With 2 or no attribute the padding still shifts the
    // group, but the layers don't move.
    EXPECT_EQ(runtime->hasEventListener("accelerometer"), c.takesSamples);
    EXPECT_FLOAT_EQ(s->pDisplayGroup->x, c.groupX);
    EXPECT_FLOAT_EQ(s->pDisplayGroup->y, c.groupY);
    // Movement is measured from the layer's stored rest position, so the expected values don't
    // depend on where the layout puts it.
    const float restX = s->pLayers[0]->pRealXPosition, restY = s->pLayers[0]->pRealYPosition;
    const float nearX = layerGroup(1)->x, nearY = layerGroup(1)->y;

    runtime->input().tilt(0, 0.3f, -1);
    EXPECT_FLOAT_EQ(layerGroup(0)->x, restX) << "the sample takes effect at the next frame";
    // 50 ms is longer than a frame of 1000 / 30 ms, so at least one frame applies the sample.
    runtime->advance(50);
    EXPECT_FLOAT_EQ(layerGroup(0)->x - restX, c.farX);
    EXPECT_FLOAT_EQ(layerGroup(0)->y - restY, c.farY);
    EXPECT_FLOAT_EQ(layerGroup(1)->x, nearX) << "a layer without deep stays";
    EXPECT_FLOAT_EQ(layerGroup(1)->y, nearY);
    // Leaving the scene removes its listener, so the next pass can again tell whether its own
    // scene subscribes.
    scenes().gotoScene("test.blank");
    runtime->advance(500);
  }
}

TEST_F(BookSceneTest, TextLayersFollowTheTextOptionAtBuildTime) {
  for (bool textOn : {true, false}) {
    SCOPED_TRACE(textOn ? "text on" : "text off");
    // Set before the scene is entered, because the option is read while the layers are built.
    gConfig->pTextOn = textOn;
    book(R"(<scene id="t" type="bookscene"><pages><page id="p"/></pages><layers>
      <layer id="picture"><item id="a" type="test.recorder"/></layer>
      <layer id="words" istext="1"><item id="b" type="test.recorder"/></layer>
      <layer id="other" istext="yes"><item id="c" type="test.recorder"/></layer></layers></scene>)");
    enter("t");
    ASSERT_NE(shown(), nullptr);
    EXPECT_TRUE(layerGroup(0)->isVisible);
    EXPECT_EQ(layerGroup(1)->isVisible, textOn);
    EXPECT_TRUE(layerGroup(2)->isVisible) << "istext must read as the number 1";
    // Turning the option round under a finished scene must not show or hide the layer.
    gConfig->pTextOn = !textOn;
    runtime->advance(100);
    EXPECT_EQ(layerGroup(1)->isVisible, textOn) << "a built scene keeps its choice";
    scenes().gotoScene("test.blank");
    runtime->advance(500);
  }
}

TEST_F(BookSceneTest, PreloadsSoundsThenSpeechesFromTheirFolders) {
  struct File {
    const char* id;
    const char* path;
  };
  // Each id with the file its handle must end up on. Common resources come from the shared
  // folders, the others from the book's own, and speeches from a language folder below either.
  const File files[] = {
      {"bg", "books/nuba/bg.wav"},
      {"tap2", "resource/common/tap2.wav"},
      {"hello", "books/nuba/speech/en/hello.wav"},
      {"common", "resource/speech/en/common.wav"},
      {"dup", "books/nuba/speech/en/dup.wav"},  // a speech after a sound of the same id
  };
  for (const auto& f : files) testing::writeFile(res(f.path), testing::wavBytes(50));
  // The sound with the id dup exists as well, but stays out of the table because the speech must
  // win.
  testing::writeFile(res("books/nuba/dup.wav"), testing::wavBytes(50));
  // Speeches and sounds are mixed on purpose. The speech dup stands before the sound dup, so
  // loading in document order would leave the sound in place, while loading speeches last leaves
  // the speech. The values 1 and 1.0 both mark a common resource, and 0 does not.
  book(R"(<scene id="t" type="bookscene"><preloading>
      <speech id="hello">hello.wav</speech>
      <sound id="bg">bg.wav</sound>
      <speech id="dup">dup.wav</speech>
      <sound id="tap2" iscommonresource="1">tap2.wav</sound>
      <speech id="common" iscommonresource="1.0">common.wav</speech>
      <sound id="dup" iscommonresource="0">dup.wav</sound>
    </preloading><pages><page id="p"/></pages><layers><layer/></layers></scene>)");
  enter("t");
  for (const auto& f : files) {
    SCOPED_TRACE(f.id);
    engine::SoundHandle sound = gSoundManager->getHandlerById(f.id);
    ASSERT_TRUE(sound);
    // Only the end is compared, since the path begins with the folder the test writes to.
    EXPECT_TRUE(sound->path().ends_with(f.path)) << sound->path();
  }
}

TEST_F(BookSceneTest, IncompleteScenesAreLoggedAndStayCalm) {
  struct Case {
    const char* what;
    std::string xml;
    const char* log;
  };
  const Case cases[] = {
      {"no pages", R"(<scene id="a" type="bookscene"><layers><layer/></layers></scene>)",
       "[Book Scene] - Error: Scene has no pages: a"},
      {"no layers", R"(<scene id="a" type="bookscene"><pages><page id="p"/></pages></scene>)",
       "[Book Scene] - Error: Scene has no layers: a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case must produce its own message, so those from the previous pass are dropped.
    lines.clear();
    book(c.xml);
    enter("a");
    EXPECT_TRUE(logged(c.log));
    // The scene is still shown after the error, and leaving it below must work although it is
    // incomplete.
    EXPECT_EQ(scenes().currentName(), kBookScene);
    scenes().gotoScene("test.blank");
    runtime->advance(500);
  }
  lines.clear();
  // Any scene kept from the loop is removed first, so the next line has to create one. Entering it
  // by name, past the book manager, hands over no element.
  scenes().removeScene(kBookScene);
  scenes().gotoScene(kBookScene);  // without an element
  runtime->advance(100);
  EXPECT_TRUE(logged("[Book Scene] - Error: No scene element given"));
}

}  // namespace
}  // namespace app
