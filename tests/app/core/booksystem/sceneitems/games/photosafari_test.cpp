/*
 * Checks the photo game with its random parts under control: tests seed the generator, put a
 * chosen animal on screen through spawnEntry and take its photo directly instead of tapping a
 * moving target. A photo then passes through fixed waits, first to the judgement, which sends
 * "gameIterationOK" or "gameKO", and then to the strip or out of the screen. The fixture records
 * those events in order. The target is a cursor counted from 1 into the list of animals, and it
 * moves on from one iteration to the next.
 */
#include "core/booksystem/sceneitems/games/nature/photosafari.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/booksystem/sceneitems/items_fixture.h"
#include "core/booksystem/sceneitems/itemregistry.h"
#include "core/libs/random.h"
#include "engine/timers.h"

namespace app::testing {
namespace {

using photosafari::assetsdata::getItem;

// Layer 4 is the only one with a scale other than 1, so the crab test can see that a layer's scale
// reaches the animal on it.
std::string layers(int n) {
  std::string s = "<gamelayers>";
  for (int i = 1; i <= n; ++i)
    s += R"(<gamelayer id="layer)" + std::to_string(i) + R"(" scale=")" + (i == 4 ? "0.5" : "1") + R"("/>)";
  return s + "</gamelayers>";
}

// On the shipped animals of fidrel's book.
class SafariTest : public ItemsTest {
 protected:
  std::unique_ptr<PhotoSafari> make(int layerCount = 7, int iterations = 5) {
    const std::string xml =
        R"(<item id="game" type="game" width="1332" height="960" iterations=")" + std::to_string(iterations) +
        R"("><playbutton width="200" height="200" left="666" top="480">playbutton.png</playbutton>)" +
        layers(layerCount) +
        R"(<puzzles><puzzle mincreationtime="1000" maxcreationtime="1000"/></puzzles>
           <photobg width="290" height="266">safari/photobg.png</photobg>
           <photopositions><position scale="0.45"/><position scale="0.45"/><position scale="0.45"/>
             <position scale="0.45"/><position scale="0.45"/></photopositions></item>)";
    auto game = build<PhotoSafari>(parse(xml), "books/fidrel/", engine::Dir::Resource, nullptr, "game");
    // With fewer than seven layers the build leaves no group, so there is nothing to listen on.
    if (group)
      for (const char* name : {"gameIterationOK", "gameCompleted", "gameKO"})
        group->addEventListener(name, [this](engine::Event& e) {
          events.push_back(e.name);
          return false;
        });
    return game;
  }
  // Started and past the play button: the first iteration runs.
  std::unique_ptr<PhotoSafari> started(int iterations = 5) {
    auto game = make(7, iterations);
    game->startGame(std::optional<int>(1));
    advance(1300);
    // The button is touched at the centre of its bounds as they are now, so the helper does not
    // depend on how the button is placed on the screen.
    const engine::Bounds b = game->pPlayButton->contentBounds();
    touch(1, "began", (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    touch(1, "ended", (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    advance(1050);
    return game;
  }
  // A fresh animal of entry k, spawned now.
  std::shared_ptr<PhotoSafari::Animal> spawnEntry(PhotoSafari& game, int k) {
    const int cursor = game.pCursor;
    // With this list cleared, an animal of the same skeleton that is still about cannot block the
    // spawn.
    game.pOnScreen.clear();
    game.pCursor = k;
    // A roll below p forces the target, which here is entry k, and no percentage roll reaches
    // 1000. The value is not put back afterwards, unlike the cursor, so later spawns in the same
    // test start from it.
    game.pChance.p = 1000;  // forced
    const size_t before = game.pMoving.size();
    game.spawn();
    game.pCursor = cursor;
    // This expectation does not stop the helper. If nothing was added, the test is marked as
    // failed but the last older animal, if there is one, is still returned.
    EXPECT_GT(game.pMoving.size(), before);
    return game.pMoving.empty() ? nullptr : game.pMoving.back();
  }
  // A photo of the target, judged, up to the next iteration.
  void photographTarget(PhotoSafari& game) {
    auto animal = spawnEntry(game, game.pCursor);
    // A failed assertion leaves only this helper, and the calling test goes on.
    ASSERT_NE(animal, nullptr);
    game.takePhoto(animal);
    advance(PhotoSafari::kPhotoWaitMs + PhotoSafari::kPhotoMoveMs + 50);
  }
  std::vector<std::string> events;
};

TEST(SafariChance, StartsAtTenGrowsByFiveToThirtyAndStaysWhenForced) {
  struct Step {
    int roll;
    bool forced;
    int p;
  };
  // A roll forces the target when it is below p, and p grows only after a roll that does not. From
  // 10, a roll of 50 misses and p becomes 15; 14 is below 15 and leaves it there; 15 is not below
  // 15, so p becomes 20. The last three rows show that it stops at 30.
  const Step steps[] = {{50, false, 15}, {14, true, 15}, {15, false, 20}, {99, false, 25},
                        {80, false, 30}, {70, false, 30}, {29, true, 30}, {30, false, 30}};
  photosafari::TargetChance chance;
  EXPECT_EQ(chance.p, 10);
  for (const Step& s : steps) {
    EXPECT_EQ(chance.draw(s.roll), s.forced) << s.roll;
    EXPECT_EQ(chance.p, s.p) << s.roll;
  }
}

TEST_F(SafariTest, FewerThanSevenLayersGiveNoItem) {
  ASSERT_NE(dynamic_cast<PhotoSafari*>(newSceneItem("nature.photosafari").get()), nullptr);
  for (int n : {1, 6}) {
    // Without this, the message logged for one layer would also satisfy the check for six.
    clearLogs();
    auto game = make(n);
    EXPECT_EQ(group, nullptr) << n;
    EXPECT_TRUE(logged("This game must be multilayer.")) << n;
  }
  auto game = make(7);
  EXPECT_NE(group, nullptr);
  EXPECT_EQ(game->pLayers.size(), 7u);
  ASSERT_TRUE(getItem("CRAB", {std::nullopt, true}));
  EXPECT_FALSE(getItem("CRAB")->flies);
  EXPECT_TRUE(getItem("WHALE")->flies);
  EXPECT_FALSE(getItem("SHARK"));
  game->destroy();
}

TEST_F(SafariTest, WhaleHeadsRightFrom666AndLeftFrom665) {
  auto game = make();
  bool left = false, right = false;
  // The start is random, so seeds are tried until both sides of the middle, 665 and 666 of 1332,
  // have turned up. The upper limit ends the loop if one of them never does, and the check after
  // it then fails.
  for (std::uint32_t seed = 1; seed < 200000 && !(left && right); ++seed) {
    seedRandom(seed);
    const photosafari::Motion m = game->motionFor("WHALE", 1, 300, 150, 3);
    if (m.start.x == 665) {
      left = true;
      // A negative scale mirrors the whale, so it faces the left edge it swims to.
      EXPECT_LT(m.endScale, 0);
      EXPECT_FLOAT_EQ(m.end.x, -200);
    } else if (m.start.x == 666) {
      right = true;
      EXPECT_GT(m.endScale, 0);
      EXPECT_FLOAT_EQ(m.end.x, 1332 + 200);
    }
    EXPECT_EQ(m.layer, 6);
    EXPECT_FLOAT_EQ(std::abs(m.startScale), 0.05f);
  }
  EXPECT_TRUE(left && right);
  // A crab on layer 4 (factor 0.5) peeks out at one of its spots and starts
  // back after 2 to 5 s.
  const auto spots = photosafari::crabSpots("layer4");
  for (std::uint32_t seed = 1; seed < 60; ++seed) {
    seedRandom(seed);
    const photosafari::Motion m = game->motionFor("CRAB", 1, 100, 60, 3);
    EXPECT_TRUE(m.peeks);
    EXPECT_GE(m.stayMs, 2000);
    EXPECT_LE(m.stayMs, 5000);
    // The layer is drawn too, so the checks on scale and spot apply only to the seeds that put the
    // crab on layer 4.
    if (m.layer != 4) continue;
    EXPECT_FLOAT_EQ(std::abs(m.endScale), 0.5f);
    EXPECT_TRUE(std::any_of(spots.begin(), spots.end(), [&](const auto& s) {
      return s.hide.x == m.start.x && s.show.y == m.end.y;
    }));
  }
  game->destroy();
}

TEST_F(SafariTest, NoSecondSpawnOfASkeletonOnScreen) {
  seedRandom(3);
  auto game = started();
  auto animal = spawnEntry(*game, 2);
  ASSERT_NE(animal, nullptr);
  // Entry 2 was put on screen by the helper and is not cleared this time. The target is forced
  // again, so the skeleton already on screen is what keeps the spawn from adding one.
  game->pChance.p = 1000;
  game->pCursor = 2;
  const size_t moving = game->pMoving.size();
  game->spawn();
  EXPECT_EQ(game->pMoving.size(), moving);
  EXPECT_TRUE(engine::rt().timers().isActive(game->pSpawnTimer)) << "the timer goes on";
  game->destroy();
}

// A photo of another animal: the feedback, out to the right, and the search
// goes on; the hint and the strip are untouched.
TEST_F(SafariTest, WrongPhotoFliesOutAndTheSearchGoesOn) {
  seedRandom(5);
  auto game = started();
  // Gives an entry that differs from the target for every cursor: 1 gives 2, 8 gives 9, and 9
  // wraps to 1.
  const int other = game->pCursor % 9 + 1;
  auto animal = spawnEntry(*game, other);
  ASSERT_NE(animal, nullptr);
  game->takePhoto(animal);
  // The flag and the stopped timer hold the game still while the photo is judged. Both are undone
  // once a wrong photo has left.
  EXPECT_TRUE(game->pGameFinished);
  EXPECT_FALSE(engine::rt().timers().isActive(game->pSpawnTimer));
  EXPECT_TRUE(game->pIcon->isVisible) << "shown again after the capture";
  EXPECT_TRUE(game->pStripBg->isVisible);
  advance(PhotoSafari::kPhotoWaitMs + PhotoSafari::kPhotoMoveMs + 50);
  EXPECT_EQ(events, std::vector<std::string>{"gameKO"});
  advance(PhotoSafari::kJudgeWaitMs + PhotoSafari::kPhotoMoveMs + 50);
  EXPECT_FALSE(game->pGameFinished);
  EXPECT_TRUE(engine::rt().timers().isActive(game->pSpawnTimer));
  EXPECT_TRUE(game->pPhotos.empty());
  EXPECT_NE(game->pInstructions, nullptr);
  game->destroy();
}

// Five photos of the target fill the strip, then line up in one row; the
// hint ended at the first and stays gone in a replay.
TEST_F(SafariTest, FivePhotosFillTheStripAndLineUp) {
  seedRandom(8);
  auto game = started();
  std::vector<int> cursors;
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(game->pIteration, i);
    cursors.push_back(game->pCursor);
    photographTarget(*game);
    EXPECT_EQ(game->pInstructions, nullptr);
    ASSERT_EQ(game->pPhotos.size(), static_cast<size_t>(i));
    EXPECT_EQ(events.back(), "gameIterationOK");
    // The second pair of waits takes the photo from the judgement to its place on the strip, and
    // the next pass of the loop expects the new iteration to be running.
    advance(PhotoSafari::kJudgeWaitMs + PhotoSafari::kPhotoMoveMs);
    // Photos go down the strip in steps of 50, from 520 for the first to 670 for the fourth. The
    // fifth is left out because the final line-up follows it.
    if (i < 5) {
      engine::Group* photo = game->pPhotos.back().get();
      EXPECT_FLOAT_EQ(photo->y, 520 + 50.f * (i - 1));
      EXPECT_FLOAT_EQ(photo->x, game->pStripBg->x);
      EXPECT_FLOAT_EQ(photo->xScale, 0.45f);
    }
  }
  advance(3000 + 500 + 300);
  for (int i = 0; i < 5; ++i) {
    // The row runs from x 200 to 200 + 4 * 240 = 1160, with any tilt removed.
    EXPECT_FLOAT_EQ(game->pPhotos[i]->x, 200 + 240.f * i);
    EXPECT_FLOAT_EQ(game->pPhotos[i]->y, 410);
    EXPECT_FLOAT_EQ(game->pPhotos[i]->rotation, 0);
  }
  advance(2000);
  EXPECT_EQ(events.back(), "gameCompleted");
  EXPECT_EQ(cursors, (std::vector<int>{1, 2, 3, 4, 5}));

  game->startGame(1);
  EXPECT_TRUE(game->pPhotos.empty());
  EXPECT_EQ(game->pCursor, 5) << "the target cursor goes on";
  EXPECT_EQ(game->pInstructions, nullptr);
  game->destroy();
}

// A photo's capture is 2r + 80 by 2r + 40 around the animal.
TEST_F(SafariTest, CaptureFramesTheAnimal) {
  seedRandom(12);
  auto game = started();
  auto animal = spawnEntry(*game, 3);
  ASSERT_NE(animal, nullptr);
  const engine::Bounds b = animal->spine->contentBounds();
  // The longer side decides both measures: bounds of 300 by 150 give r = 150 and a capture of 380
  // by 340.
  const float r = std::max(b.width(), b.height()) / 2;
  ASSERT_TRUE(render());  // the capture draws through the platform
  game->takePhoto(animal);
  // The new photo is the last child of the game's group, which puts it in front of the others.
  auto* photo = dynamic_cast<engine::Group*>(game->pGameGroup->child(game->pGameGroup->numChildren() - 1));
  ASSERT_NE(photo, nullptr);
  engine::Image* capture = nullptr;
  for (int i = 0; i < photo->numChildren(); ++i)
    if (auto* image = dynamic_cast<engine::Image*>(photo->child(i)); image && image->xScale != 1) capture = image;
  ASSERT_NE(capture, nullptr);
  EXPECT_NEAR(capture->width(), 2 * r + 80, 2);
  EXPECT_NEAR(capture->height(), 2 * r + 40, 2);
  game->destroy();
}

// A target without a record: the cursor moves on to one that has one.
TEST_F(SafariTest, MissingRecordMovesTheTargetOn) {
  // The file in the temporary folder knows only the whale, so each target before it in the list
  // has to be passed over.
  writeTemp("books/fidrel/safari/animalsdata.json",
            R"({"base": {"WHALE": {"image": ["whale.png"], "spine": ["whale", 1], "scalecorrection": 1, "flies": true}}})");
  const std::string xml = R"(<item id="game" type="game"><playbutton width="200" height="200" left="666" top="480">)"
                          R"(playbutton.png</playbutton>)" +
                          layers(7) + "</item>";
  auto game = build<PhotoSafari>(parse(xml), "books/fidrel/", engine::Dir::Temporary, nullptr, "game");
  game->startGame(std::optional<int>(1));
  // Called directly, so the choice of the target is tested without the play button and its waits.
  game->nextIteration();
  EXPECT_EQ(game->pAnimals[static_cast<size_t>(game->pCursor - 1)], "WHALE");
  EXPECT_TRUE(logged("Animal not found in diccionary"));
  game->destroy();
}

}  // namespace
}  // namespace app::testing
