// The arcade games played through the built app from their book scenes to
// their ends, with the committed scripts of tests/playthroughs/, a fixed
// seed and screenshots compared with references.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/resources.h"

namespace {

namespace fs = std::filesystem;

class ArcadePlaythrough : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("nf_arcade_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }

  // Runs the app in the test's folder on the script; the final frame is
  // "end.png". Returns the exit code; stderr goes to `log`.
  int play(const std::string& script, const std::string& args) {
    const std::string path = std::string(NF_TEST_SOURCE_DIR) + "/playthroughs/" + script;
    const std::string cmd = "cd '" + dir.string() + "' && '" + NF_APP_EXECUTABLE + "' --headless --debug --documents docs " +
                            args + " --script '" + path + "' --screenshot end.png >out.txt 2>err.txt";
    const int status = std::system(cmd.c_str());
    log = read(dir / "err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static std::string read(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  std::string progress() const { return read(dir / "docs" / "usersdata.json"); }
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
      if (line.find("Error") != std::string::npos || line.find("WARNING") != std::string::npos) out.push_back(line);
    return out;
  }
  // Mean difference per channel against tests/references/playthroughs/NAME;
  // a missing reference is written from the shot.
  void compare(const std::string& shot, const std::string& name, double tolerance = 2.0) {
    const fs::path ref = fs::path(NF_TEST_SOURCE_DIR) / "references" / "playthroughs" / name;
    int w = 0, h = 0;
    std::vector<std::uint8_t> got;
    ASSERT_TRUE(engine::loadImageFile((dir / shot).string(), w, h, got)) << shot;
    if (!fs::exists(ref)) {
      fs::create_directories(ref.parent_path());
      fs::copy_file(dir / shot, ref);
      std::printf("[Playthrough] reference written: %s\n", ref.string().c_str());
      return;
    }
    int rw = 0, rh = 0;
    std::vector<std::uint8_t> want;
    ASSERT_TRUE(engine::loadImageFile(ref.string(), rw, rh, want)) << ref;
    ASSERT_EQ(rw, w);
    ASSERT_EQ(rh, h);
    double sum = 0;
    for (size_t i = 0; i < want.size(); ++i) sum += std::abs(int(want[i]) - int(got[i]));
    EXPECT_LE(sum / want.size(), tolerance) << shot << " differs from " << ref << " (kept in " << dir << ")";
  }
  std::string joinedErrors() const {
    std::string s;
    for (const auto& e : errors()) s += e + "\n";
    return s;
  }

  fs::path dir;
  std::string log;
};

TEST_F(ArcadePlaythrough, PenaltiesEndsInTheGameCompletedOverlay) {
  ASSERT_EQ(play("penalties.txt", "--seed 11 --book nuba --book-scene penalties"), 0) << log;
  EXPECT_NE(progress().find(R"("nuba":{"penalties":{"completed":true}})"), std::string::npos) << progress();
  EXPECT_TRUE(errors().empty()) << joinedErrors();
  compare("end.png", "penalties_end.png");
}

TEST_F(ArcadePlaythrough, PongWithoutADragEndsAndIsRecorded) {
  ASSERT_EQ(play("pong.txt", "--seed 5 --book quibb --book-scene pong"), 0) << log;
  EXPECT_NE(progress().find(R"("quibb":{"pong":{"completed":true}})"), std::string::npos) << progress();
  EXPECT_TRUE(errors().empty()) << joinedErrors();
  compare("end.png", "pong_end.png");
}

TEST_F(ArcadePlaythrough, AirplaneRushEndsInTheGameOverOverlayAndPlaysAgain) {
  ASSERT_EQ(play("airplanerush.txt", "--seed 3 --book fidrel --book-scene airplanerush"), 0) << log;
  compare("airplanerush_gameover.png", "airplanerush_gameover.png");
  compare("end.png", "airplanerush_replay.png");
  // Nothing is recorded for a game without a win.
  EXPECT_EQ(progress().find("airplanerush"), std::string::npos) << progress();
  EXPECT_TRUE(errors().empty()) << joinedErrors();
}

TEST_F(ArcadePlaythrough, NewUserReachesAirplaneRushByTheArrowAndGoesOn) {
  ASSERT_EQ(play("newuser.txt", "--seed 3 --scene scenes.submenu"), 0) << log;
  compare("newuser_safari.png", "newuser_safari.png");
  compare("newuser_airplanerush.png", "newuser_airplanerush.png");
  compare("end.png", "newuser_addition.png");
  for (const std::string& e : errors()) ADD_FAILURE() << "unexpected: " << e;
}

}  // namespace
