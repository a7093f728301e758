// A child process saving the options and progress files over and over is
// killed at random moments; each time both files must still load whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "core/libs/xmlparser.h"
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

}  // namespace
}  // namespace app
