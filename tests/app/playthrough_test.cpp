// Book games played through by the app itself: a
// headless run with a fixed seed replays a committed script from the game's
// book scene to the game-completed overlay; the progress file then records
// the win, the log holds no error, and the frames match their references
// (tests/output/PlayThrough/<scene>/, references in
// tests/references/playthrough/).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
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

std::string readAll(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Mean absolute difference per channel, or a negative value when either
// picture does not load or the sizes differ.
double difference(const fs::path& a, const fs::path& b) {
  int wa = 0, ha = 0, wb = 0, hb = 0;
  std::vector<std::uint8_t> pa, pb;
  if (!engine::loadImageFile(a.string(), wa, ha, pa) || !engine::loadImageFile(b.string(), wb, hb, pb)) return -1;
  if (wa != wb || ha != hb || pa.size() != pb.size()) return -1;
  double sum = 0;
  for (size_t i = 0; i < pa.size(); ++i) sum += std::abs(int(pa[i]) - int(pb[i]));
  return sum / static_cast<double>(pa.size());
}

struct Play {
  const char* scene;
  std::vector<const char*> shots;  // written by the script, besides the last frame
  const char* book = "nuba";
};

void PrintTo(const Play& play, std::ostream* os) { *os << play.scene; }

class PlayThrough : public ::testing::TestWithParam<Play> {};

TEST_P(PlayThrough, WinsFromItsBookSceneToTheOverlay) {
  const Play& play = GetParam();
  // Beside the test binary, so that it lands in the build tree.
  std::error_code ec;
  fs::path base = fs::read_symlink("/proc/self/exe", ec).parent_path();
  if (ec) base = fs::current_path();
  const fs::path out = base / "output" / "PlayThrough" / play.scene;
  fs::remove_all(out);
  fs::create_directories(out / "docs");
  // The script names its screenshots under @OUT@.
  std::string script = readAll(fs::path(NF_TEST_SOURCE_DIR) / "playthrough" / (std::string(play.scene) + ".script"));
  ASSERT_FALSE(script.empty());
  for (size_t at; (at = script.find("@OUT@")) != std::string::npos;) script.replace(at, 5, out.string());
  std::ofstream(out / "run.script") << script;

  const std::string cmd = std::string("'") + NF_APP_EXECUTABLE + "' --headless --seed 17 --debug --book " + play.book + " --book-scene " +
                          play.scene + " --documents '" + (out / "docs").string() + "' --script '" +
                          (out / "run.script").string() + "' --screenshot '" + (out / (std::string(play.scene) + "-end.png")).string() +
                          "' 2>'" + (out / "log.txt").string() + "' >/dev/null";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;

  const nlohmann::json progress = nlohmann::json::parse(readAll(out / "docs" / "usersdata.json"), nullptr, false);
  ASSERT_TRUE(progress.is_object());
  EXPECT_EQ(progress[play.book][play.scene]["completed"], true) << progress.dump();

  std::istringstream log(readAll(out / "log.txt"));
  for (std::string line; std::getline(log, line);) {
    // The chain's games have no sticker of their own: the overlay logs that.
    if (line.find("[GameCompleted] - Error: the sticker is not in the catalogue") == 0) continue;
    EXPECT_EQ(line.find(" - Error: "), std::string::npos) << line;
  }

  std::vector<std::string> shots(play.shots.begin(), play.shots.end());
  shots.push_back(std::string(play.scene) + "-end");
  for (const std::string& shot : shots) {
    const fs::path frame = out / (shot + ".png");
    const fs::path reference = fs::path(NF_TEST_SOURCE_DIR) / "references" / "playthrough" / (shot + ".png");
    ASSERT_TRUE(fs::exists(frame)) << frame;
    if (!fs::exists(reference)) {
      fs::create_directories(reference.parent_path());
      fs::copy_file(frame, reference);
      std::printf("[PlayThrough] reference written: %s\n", reference.string().c_str());
      continue;
    }
    const double d = difference(frame, reference);
    EXPECT_GE(d, 0) << shot;
    EXPECT_LE(d, 2.0) << shot << " differs from " << reference;
  }
}

INSTANTIATE_TEST_SUITE_P(Nuba, PlayThrough,
                         ::testing::Values(Play{"trafficlights", {"trafficlights-start", "trafficlights-sorted"}},
                                           Play{"shoppinglist", {"shoppinglist-start", "shoppinglist-basket"}},
                                           Play{"patternseries", {"patternseries-start", "patternseries-cells"}},
                                           Play{"woodpuzzle", {"woodpuzzle-start", "woodpuzzle-board"}}),
                         [](const ::testing::TestParamInfo<Play>& info) { return std::string(info.param.scene); });

INSTANTIATE_TEST_SUITE_P(LookAndTap, PlayThrough,
                         ::testing::Values(Play{"tapbodyparts", {"tapbodyparts-start", "tapbodyparts-face"}, "nuba"},
                                           Play{"findit", {"findit-start", "findit-second"}, "fidrel"},
                                           Play{"pixels", {"pixels-start", "pixels-clear"}, "lirra"},
                                           Play{"samepattern", {"samepattern-start", "samepattern-later"}, "lirra"},
                                           Play{"hideandseek", {"hideandseek-start", "hideandseek-gathering"}, "lirra"}),
                         [](const ::testing::TestParamInfo<Play>& info) { return std::string(info.param.scene); });

}  // namespace
