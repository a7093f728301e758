// Free painting played through the built app with committed scripts: every
// brush, a filled page, a sticker, the check button; then a second visit
// and the test scene.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/playthrough.h"

namespace engine::test {
namespace {

using nlohmann::json;

class PaintPlayThrough : public PlayThroughTest {};

TEST_F(PaintPlayThrough, EveryToolFromTheTileThenTheCheckButtonWinsOnce) {
  // The script plays against fixed random numbers, and the 7 passed here has to agree with the
  // seed in its file name, or strokes and screenshots would differ from the references.
  ASSERT_EQ(runScript("paint-seed7.txt", 7, "--scene scenes.mainmenu --screenshot paint-end.png"), 0) << log();
  EXPECT_EQ(log().find("Error"), std::string::npos) << log();
  EXPECT_NE(log().find("game_completed\t{game_id=\"freepainting\"}"), std::string::npos) << log();
  // Each name is a screenshot taken along the way, compared with a reference of the same name.
  // EXPECT lets the loop go on after a mismatch, so one run reports every picture that differs.
  for (const char* shot : {"start", "brushes-white", "special-white", "ask", "special-black", "eraser-picture",
                           "filled", "sticker", "kept", "end"})
    EXPECT_TRUE(matchesReference(std::string("paint-") + shot + ".png", std::string("playthrough/paint/") + shot + ".png"))
        << shot;
  const json progress = json::parse(readDocument("usersdata.json"), nullptr, false);
  // Completion is stored under the book the game was opened from, while the sticker sits in a list
  // of its own at the top level.
  EXPECT_EQ(progress["gorvin"]["freepainting"]["completed"], true) << progress.dump();
  EXPECT_TRUE(progress["stickers"].contains("freepainting")) << progress.dump();

  // This run builds on the progress the first one left behind: with the game recorded as completed
  // the check button is gone, so the order of the two runs matters.
  ASSERT_EQ(runScript("paint-again-seed7.txt", 7, "--scene scenes.mainmenu --screenshot paint-again.png"), 0) << log();
  EXPECT_TRUE(matchesReference("paint-again.png", "playthrough/paint/again.png")) << "the reset button alone";
}

TEST_F(PaintPlayThrough, TheTestSceneShowsItsCircleInItsPicture) {
  // This scene is opened directly by name, without the menu and the tile.
  ASSERT_EQ(runScript("painttest-seed7.txt", 7, "--scene specialgames.paint.painttest --screenshot painttest.png"), 0)
      << log();
  EXPECT_EQ(log().find("Error"), std::string::npos) << log();
  EXPECT_TRUE(matchesReference("painttest.png", "playthrough/paint/painttest.png"));
}

}  // namespace
}  // namespace engine::test
