// Child processes saving the files the app writes over and over are killed
// at random moments; each time every file must still load whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "core/libs/editorfile.h"
#include "core/libs/xmlparser.h"
#include "specialgames/arkanoid/arkanoidlevel.h"
#include "specialgames/arkanoid/leveleditor.h"
#include "specialgames/mazes/mazeeditor.h"
#include "specialgames/mazes/mazewalls.h"
#include "core_fixture.h"

namespace app {
namespace {

class SaveCrash : public testing::CoreFixture {};

// The checks load without repairing: Config::init would rewrite a bad file.
bool optionsLoad() {
  auto root = newParser().loadFile("options.cfg", engine::Dir::Documents);
  const XmlElement* config = root ? root->child("config") : nullptr;
  return config && config->child("language") && isLanguageCode(config->child("language")->text()) &&
         config->child("music") && config->child("voice") && config->child("text");
}

bool progressLoads(const std::filesystem::path& file, int& games) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  auto data = nlohmann::json::parse(s.str(), nullptr, false);
  if (data.is_discarded() || !data.is_object() || !data.contains("nuba")) return false;
  games = static_cast<int>(data["nuba"].size());
  return true;
}

[[noreturn]] void saveForever(int ready) {
  Config config;
  config.init();
  ProgressManager store;
  store.load();
  // A record large enough that a write takes a while.
  for (int i = 0; i < 400; ++i) store.pData["nuba"]["seed" + std::to_string(i)] = {{"completed", true}, {"level", i}};
  store.save();
  const char go = 1;
  if (::write(ready, &go, 1) != 1) _exit(2);
  for (int i = 0;; ++i) {
    store.completeGame("nuba", "game" + std::to_string(i), i);
    config.setMusicOn(i % 2 == 0);
    config.setLanguage(i % 3 == 0 ? "es" : "de");
  }
}

TEST_F(SaveCrash, AKilledSaveNeverLeavesATornFile) {
  engine::setLogSink(nullptr);
  std::mt19937 random(20240611);
  int lastGames = 0;
  for (int round = 0; round < 25; ++round) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeEnds[0]);
      saveForever(pipeEnds[1]);
    }
    close(pipeEnds[1]);
    char go = 0;
    ASSERT_EQ(::read(pipeEnds[0], &go, 1), 1);
    close(pipeEnds[0]);
    // Kill somewhere inside the stream of saves.
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself";

    EXPECT_TRUE(optionsLoad()) << "round " << round;
    int games = 0;
    EXPECT_TRUE(progressLoads(doc(kProgressFileName), games)) << "round " << round;
    EXPECT_GE(games, 400);
    lastGames = std::max(lastGames, games);
  }
  engine::setLogSink(engine::stderrLogSink());
  EXPECT_GT(lastGames, 400);  // some saves got through before the kills
}

// Every file the app writes, saved by one writer killed a thousand times at
// random moments: each file still loads whole after every kill, and nothing
// the writer had reported saved (a completion, a placed sticker, an
// editor's last change) is missing.
// Step k completes game g<k mod kSlots> at level k and places sticker
// s<k mod kSlots>: the files stay the same size however long the run.
constexpr int kSlots = 100;

nlohmann::json levelOf(int k) {
  nlohmann::json rows = nlohmann::json::array();
  for (int cell = 0; cell <= k % 24; ++cell) rows.push_back(nlohmann::json::array({{{"pId", 1 + cell % 8}}}));
  return rows;
}
nlohmann::json wallsOf(int k) {
  std::vector<mazes::WallRecord> walls;
  for (int w = 0; w <= k % 30; ++w) walls.push_back({static_cast<float>(w), 2, 40, 8, 15});
  return mazes::wallsToJson(walls);
}
std::optional<nlohmann::json> jsonFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream s;
  s << in.rdbuf();
  auto data = nlohmann::json::parse(s.str(), nullptr, false);
  if (data.is_discarded()) return std::nullopt;
  return data;
}

[[noreturn]] void writeEverything(int from, int acks) {
  Config config;
  config.init();
  ProgressManager store;
  store.load();
  EditorFile level(ArkanoidLevelEditor::kFileName, "[Level Editor]");
  EditorFile walls(MazeEditor::kFileName, "[Maze Editor]");
  (void)level.read();
  (void)walls.read();
  for (int k = from;; ++k) {
    const std::string slot = std::to_string(k % kSlots);
    store.completeGame("nuba", "g" + slot, k);
    store.pData["stickers"]["s" + slot] = "TOPLACE";
    store.placeSticker("s" + slot);
    config.setMusicOn(k % 2 == 0);
    if (!level.save(levelOf(k)) || !walls.save(wallsOf(k))) _exit(3);
    // Everything of step k is on disk.
    if (::write(acks, &k, sizeof k) != sizeof k) _exit(2);
  }
}

// A thousand kills in four streams of their own, so that they run side by side.
class SaveKills : public SaveCrash, public ::testing::WithParamInterface<int> {};

TEST_P(SaveKills, EveryWrittenFileSurvivesAQuarterOfAThousandKills) {
  engine::setLogSink(nullptr);
  std::mt19937 random(20241229 + GetParam());
  constexpr int kRounds = 250;
  int saved = 0;  // steps reported saved so far
  int kills = 0;
  for (int round = 0; round < kRounds; ++round) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeEnds[0]);
      writeEverything(saved, pipeEnds[1]);
    }
    close(pipeEnds[1]);
    // Every other round the kill comes once the stream of saves runs (on a
    // busy machine the start-up alone can outlast a short wait).
    if (round % 2 == 1) {
      int k = 0;
      if (::read(pipeEnds[0], &k, sizeof k) == sizeof k) saved = std::max(saved, k + 1);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the writer stopped (a save failed)";
    ++kills;
    for (int k; ::read(pipeEnds[0], &k, sizeof k) == sizeof k;) saved = std::max(saved, k + 1);
    close(pipeEnds[0]);

    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(saved) + " steps saved");
    // A file is either not written yet or whole.
    ASSERT_TRUE(!std::filesystem::exists(doc("options.cfg")) || optionsLoad());
    const auto progress = jsonFile(doc(kProgressFileName));
    ASSERT_TRUE(!std::filesystem::exists(doc(kProgressFileName)) || progress);
    for (const char* name : {kProgressFileName, ArkanoidLevelEditor::kFileName, MazeEditor::kFileName})
      ASSERT_FALSE(std::filesystem::exists(doc(std::string(name) + ".bad"))) << name << " was set aside";
    for (int j = 0; j < std::min(saved, kSlots); ++j) {
      // The last step reported for this slot.
      const int k = saved - 1 - (saved - 1 - j) % kSlots;
      const std::string n = std::to_string(j);
      ASSERT_GE((*progress)["nuba"]["g" + n].value("level", -1), k) << "completion of step " << k << " lost";
      ASSERT_EQ((*progress)["stickers"].value("s" + n, ""), "PLACED") << "sticker " << j << " lost";
    }
    if (saved == 0) continue;
    // The editors' files hold the last step reported, or the one after it.
    const auto levelFile = jsonFile(doc(ArkanoidLevelEditor::kFileName));
    const auto wallsFile = jsonFile(doc(MazeEditor::kFileName));
    ASSERT_TRUE(levelFile && wallsFile);
    const arkanoid::LevelRead level = arkanoid::readLevel(*levelFile);
    const mazes::WallsRead walls = mazes::readWalls(*wallsFile);
    EXPECT_TRUE(level.problems.empty() && walls.problems.empty());
    EXPECT_TRUE(*levelFile == levelOf(saved - 1) || *levelFile == levelOf(saved));
    EXPECT_TRUE(*wallsFile == wallsOf(saved - 1) || *wallsFile == wallsOf(saved));
  }
  engine::setLogSink(engine::stderrLogSink());
  std::printf("save kills: %d writers killed, %d steps saved\n", kills, saved);
  EXPECT_GT(saved, 0);
}

INSTANTIATE_TEST_SUITE_P(Streams, SaveKills, ::testing::Values(1, 2, 3, 4));

}  // namespace
}  // namespace app
