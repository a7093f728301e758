// The arcade games played through the built app from their book scenes to
// their ends, with the committed scripts of tests/scripts/, a fixed seed and
// screenshots compared with references.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/playthrough.h"

namespace engine::test {
namespace {

// Each test calls play() first, since progress(), errors() and compare() all look at what that run
// left behind.
class ArcadePlaythrough : public PlayThroughTest {
 protected:
  // Runs the script; the final frame is "end.png".
  int play(const std::string& script, int seed, const std::string& args) {
    return runScript(script, seed, args + " --screenshot end.png");
  }
  std::string progress() const { return readDocument("usersdata.json"); }
  // Matching is case-sensitive: "Error" and "WARNING" count, "error" or "Warning" does not. A line
  // holding both is kept once.
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    std::istringstream in(log());
    for (std::string line; std::getline(in, line);)
      if (line.find("Error") != std::string::npos || line.find("WARNING") != std::string::npos) out.push_back(line);
    return out;
  }
  std::string joinedErrors() const {
    std::string s;
    for (const auto& e : errors()) s += e + "\n";
    return s;
  }
  // A mismatch fails the test without ending it, so the checks after it still run. For
  // "pong_end.png" the reference is "playthroughs/pong_end.png".
  void compare(const std::string& shot, const std::string& name) {
    EXPECT_TRUE(matchesReference(shot, "playthroughs/" + name));
  }
};

TEST_F(ArcadePlaythrough, PenaltiesEndsInTheGameCompletedOverlay) {
  // A non-zero exit code ends the test here, as the progress and the last frame of a broken run
  // would only add misleading failures.
  ASSERT_EQ(play("penalties.txt", 11, "--book nuba --book-scene penalties"), 0) << log();
  // This is a search for exact text: no spaces, "completed" as the game's sole field, and both
  // braces closed. A second game stored under "nuba", or a new field beside "completed", would
  // fail it.
  EXPECT_NE(progress().find(R"("nuba":{"penalties":{"completed":true}})"), std::string::npos) << progress();
  EXPECT_TRUE(errors().empty()) << joinedErrors();
  compare("end.png", "penalties_end.png");
}

TEST_F(ArcadePlaythrough, PongWithoutADragEndsAndIsRecorded) {
  ASSERT_EQ(play("pong.txt", 5, "--book quibb --book-scene pong"), 0) << log();
  EXPECT_NE(progress().find(R"("quibb":{"pong":{"completed":true}})"), std::string::npos) << progress();
  EXPECT_TRUE(errors().empty()) << joinedErrors();
  compare("end.png", "pong_end.png");
}

TEST_F(ArcadePlaythrough, AirplaneRushEndsInTheGameOverOverlayAndPlaysAgain) {
  ASSERT_EQ(play("airplanerush.txt", 3, "--book fidrel --book-scene airplanerush"), 0) << log();
  // play() itself asks only for end.png, so this earlier shot depends on the script taking it
  // under the same name.
  compare("airplanerush_gameover.png", "airplanerush_gameover.png");
  compare("end.png", "airplanerush_replay.png");
  // Nothing is recorded for a game without a win.
  EXPECT_EQ(progress().find("airplanerush"), std::string::npos) << progress();
  EXPECT_TRUE(errors().empty()) << joinedErrors();
}

TEST_F(ArcadePlaythrough, NewUserReachesAirplaneRushByTheArrowAndGoesOn) {
  ASSERT_EQ(play("newuser.txt", 3, "--scene scenes.submenu"), 0) << log();
  compare("newuser_safari.png", "newuser_safari.png");
  compare("newuser_airplanerush.png", "newuser_airplanerush.png");
  compare("end.png", "newuser_addition.png");
  // Reports each logged line as its own failure, and none when the log has no match.
  for (const std::string& e : errors()) ADD_FAILURE() << "unexpected: " << e;
}

}  // namespace
}  // namespace engine::test
