// The in-book games played through by the built app from their book scenes,
// as scripted touches with a fixed seed: each ends on the game-completed
// overlay with its completion stored, and no error logged on the way.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/resources.h"

namespace {

namespace fs = std::filesystem;

struct PlayThrough {
  const char *book, *scene, *script;
  int seed;
};

void PrintTo(const PlayThrough& p, std::ostream* os) { *os << p.book << "/" << p.scene; }

class GamePlayThrough : public ::testing::TestWithParam<PlayThrough> {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("nf_playthrough_" + std::string(GetParam().scene));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }
  fs::path dir;
};

std::string readText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Mean difference per channel, 0 to 255; negative when the sizes differ.
double meanDifference(const fs::path& a, const fs::path& b) {
  int wa = 0, ha = 0, wb = 0, hb = 0;
  std::vector<std::uint8_t> pa, pb;
  if (!engine::loadImageFile(a.string(), wa, ha, pa) || !engine::loadImageFile(b.string(), wb, hb, pb)) return -1;
  if (wa != wb || ha != hb) return -1;
  double sum = 0;
  for (size_t i = 0; i < pa.size(); ++i) sum += std::abs(int(pa[i]) - int(pb[i]));
  return sum / static_cast<double>(pa.size());
}

// Runs the app headless on the script; its log is returned, the last frame
// saved in `shot`.
std::string runScript(const fs::path& dir, const std::string& args, const char* script, const fs::path& shot) {
  const std::string cmd = std::string("'") + NF_APP_EXECUTABLE + "' --headless --debug --documents '" +
                          (dir / "docs").string() + "' " + args + " --script '" +
                          (fs::path(NF_TEST_SOURCE_DIR) / "scripts" / script).string() + "' --screenshot '" +
                          shot.string() + "' --quit-after 300000 2>'" + (dir / "err.txt").string() + "'";
  const int status = std::system(cmd.c_str());
  const std::string log = readText(dir / "err.txt");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
  return log;
}

// The frame against its reference, written on the first run.
void expectLooksLike(const fs::path& shot, const std::string& name) {
  const fs::path reference = fs::path(NF_TEST_SOURCE_DIR) / "references" / "playthrough" / (name + ".png");
  if (!fs::exists(reference)) {
    fs::create_directories(reference.parent_path());
    fs::copy_file(shot, reference);
    GTEST_SKIP() << "reference written: " << reference;
  }
  const double difference = meanDifference(shot, reference);
  EXPECT_GE(difference, 0) << "cannot compare " << shot << " with " << reference;
  EXPECT_LE(difference, 3.0) << "the last frame is in " << shot;
}

TEST_P(GamePlayThrough, WinsToTheOverlay) {
  const PlayThrough& p = GetParam();
  const fs::path shot = dir / "end.png";
  const std::string log = runScript(dir,
                                    "--seed " + std::to_string(p.seed) + " --book " + p.book + " --book-scene " + p.scene,
                                    p.script, shot);
  if (HasFailure()) return;

  const auto progress = nlohmann::json::parse(readText(dir / "docs" / "usersdata.json"), nullptr, false);
  ASSERT_TRUE(progress.is_object()) << log;
  EXPECT_EQ(progress[p.book][p.scene]["completed"], true) << progress.dump();
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.find("Error"), std::string::npos) << line;

  // The overlay over the game, as looked at when the script was written.
  expectLooksLike(shot, p.scene);
}

INSTANTIATE_TEST_SUITE_P(Books, GamePlayThrough,
                         ::testing::Values(PlayThrough{"brindo", "tictactoe", "tictactoe_seed7.txt", 7},
                                           PlayThrough{"quibb", "mazewitharrows", "mazewitharrows_seed7.txt", 7},
                                           PlayThrough{"lirra", "chooseimage", "chooseimage_seed7.txt", 7},
                                           PlayThrough{"quibb", "tracing", "traceshapes.txt", 1}),
                         [](const ::testing::TestParamInfo<PlayThrough>& info) { return std::string(info.param.scene); });

// From launch through the menus to a tile scene, by its arrow to the new
// scene and back; only the tile scene's unbuilt game is logged.
TEST(NewUserRoad, MenuTileArrowAndBack) {
  const fs::path dir = fs::temp_directory_path() / "nf_playthrough_newuser";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path shot = dir / "end.png";
  const std::string log = runScript(dir, "--seed 7", "newuser_brindo_seed7.txt", shot);
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("Error") != std::string::npos) {
      EXPECT_NE(line.find("\"sortandclassify.recyclingplant\""), std::string::npos) << line;
    }
  }
  expectLooksLike(shot, "newuser_recycling");
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

}  // namespace
