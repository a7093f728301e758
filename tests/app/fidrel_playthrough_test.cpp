// Fidrel's book games played through the built app, headless, with a fixed
// seed: each script under tests/playthrough/ plays its game from its book
// scene to the game-completed overlay. The run must record the win, log no
// error, and draw the frames of its references.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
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

constexpr int kSeed = 16;
constexpr double kTolerance = 2.0;  // mean difference per channel, 0 to 255

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Mean absolute difference per channel; a missing reference is written.
void expectLikeReference(const fs::path& shot, const std::string& name) {
  int w = 0, h = 0, rw = 0, rh = 0;
  std::vector<std::uint8_t> frame, ref;
  ASSERT_TRUE(engine::loadImageFile(shot.string(), w, h, frame)) << shot;
  const fs::path reference = fs::path(NF_TEST_SOURCE_DIR) / "references" / "playthrough" / name;
  if (!fs::exists(reference)) {
    fs::create_directories(reference.parent_path());
    fs::copy_file(shot, reference);
    std::printf("[Playthrough] reference written: %s\n", reference.string().c_str());
    return;
  }
  ASSERT_TRUE(engine::loadImageFile(reference.string(), rw, rh, ref)) << reference;
  ASSERT_EQ(w, rw);
  ASSERT_EQ(h, rh);
  double sum[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < ref.size(); ++i) sum[i % 4] += std::abs(int(ref[i]) - int(frame[i]));
  for (double s : sum) EXPECT_LE(s / (static_cast<double>(w) * h), kTolerance) << name << " (frame kept at " << shot << ")";
}

class FidrelPlaythrough : public ::testing::TestWithParam<std::string> {};

TEST_P(FidrelPlaythrough, ScriptWinsTheGameFromItsScene) {
  const std::string scene = GetParam();
  const fs::path dir = fs::temp_directory_path() / ("nf_playthrough_" + scene);
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path script = fs::path(NF_TEST_SOURCE_DIR) / "playthrough" / ("fidrel-" + scene + ".script");
  ASSERT_TRUE(fs::exists(script)) << script;
  const std::string cmd = "cd '" + dir.string() + "' && '" + NF_APP_EXECUTABLE + "' --headless --debug --seed " +
                          std::to_string(kSeed) + " --book fidrel --book-scene " + scene + " --documents '" +
                          (dir / "docs").string() + "' --script '" + script.string() + "' >out.txt 2>err.txt";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;

  const std::string log = readAll(dir / "err.txt");
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.find(" - Error: "), std::string::npos) << line;
  const auto progress = nlohmann::json::parse(readAll(dir / "docs" / "usersdata.json"), nullptr, false);
  ASSERT_TRUE(progress.is_object());
  EXPECT_EQ(progress["fidrel"][scene]["completed"], true) << progress.dump();

  for (const char* step : {"1-setup", "2-play", "3-overlay"}) {
    const std::string name = scene + "-" + step + ".png";
    expectLikeReference(dir / name, name);
  }
}

INSTANTIATE_TEST_SUITE_P(Games, FidrelPlaythrough,
                         ::testing::Values("addition", "flyingoperations", "safari", "clock"));

}  // namespace
