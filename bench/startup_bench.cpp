// Time to the first presented frame: the whole app as a process, and the
// steps inside it.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "engine/demo_scene.h"
#include "engine/loop.h"
#include "engine/platform.h"
#include "engine/runtime.h"
#include "engine/scenes.h"

extern char** environ;

namespace {

pid_t startApp(const std::vector<std::string>& args) {
  std::vector<std::string> all{NF_APP_EXECUTABLE};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  return rc == 0 ? pid : -1;
}

int waitApp(pid_t pid) {
  if (pid <= 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the app to its end; returns its exit code.
int spawnApp(const std::vector<std::string>& args) { return waitApp(startApp(args)); }

// From exec to the moment the app creates the screenshot of its first frame:
// the frame has been drawn, presented and read back, the PNG not yet encoded.
// Seen from outside through inotify, so the process's whole start counts.
void BM_ProcessToFirstFrame(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "nf_bench_shots";
  std::filesystem::create_directories(dir);
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(dir / "first.png");
    const int fd = inotify_init1(IN_CLOEXEC);
    inotify_add_watch(fd, dir.c_str(), IN_CREATE);
    state.ResumeTiming();
    const pid_t pid = startApp({"--headless", "--quit-after", "0", "--documents", bench::docsDir(), "--screenshot",
                                (dir / "first.png").string()});
    pollfd p{fd, POLLIN, 0};
    const bool seen = poll(&p, 1, 10000) == 1;
    state.PauseTiming();
    const int rc = waitApp(pid);
    close(fd);
    state.ResumeTiming();
    if (!seen || rc != 0) {
      const std::string why = std::string(seen ? "the app failed, exit code " + std::to_string(rc)
                                               : "no first frame within 10 s");
      state.SkipWithError(why.c_str());
      return;
    }
  }
}
BENCHMARK(BM_ProcessToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The process from exec to exit: start-up, the demo scene's first frame
// drawn and presented (--quit-after 0 runs one frame), and tear-down. An
// upper bound of the time to the first frame.
void BM_ProcessToFirstFrameAndExit(benchmark::State& state) {
  for (auto _ : state)
    if (spawnApp({"--headless", "--quit-after", "0", "--documents", bench::docsDir()}) != 0) {
      state.SkipWithError("the app failed");
      return;
    }
}
BENCHMARK(BM_ProcessToFirstFrameAndExit)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The floor of the above: exec, dynamic linking and exit, nothing drawn.
void BM_ProcessHelpOnly(benchmark::State& state) {
  for (auto _ : state) spawnApp({"--help"});
}
BENCHMARK(BM_ProcessHelpOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// Inside the process: platform, runtime, demo scene, first frame presented.
void BM_InProcessFirstFrame(benchmark::State& state) {
  bench::QuietLog quiet;
  double platformMs = 0, runtimeMs = 0, frameMs = 0;
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  for (auto _ : state) {
    const auto t0 = Clock::now();
    auto platform = bench::headlessPlatform(state);
    const auto t1 = Clock::now();
    if (!platform) return;
    {
      engine::RuntimeOptions ro;
      ro.resourceDir = NF_CONTENT_DIR;
      ro.documentsDir = bench::docsDir();
      engine::Runtime rt(ro);
      engine::registerDemoScene(rt.scenes());
      rt.scenes().gotoScene(engine::kDemoSceneName);
      const auto t2 = Clock::now();
      engine::LoopOptions lo;
      lo.virtualTime = true;
      lo.quitAfterMs = 0;
      engine::runLoop(rt, platform.get(), lo);
      const auto t3 = Clock::now();
      platformMs += ms(t0, t1);
      runtimeMs += ms(t1, t2);
      frameMs += ms(t2, t3);
      state.PauseTiming();
    }
    platform.reset();
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["platform_ms"] = platformMs / n;
  state.counters["runtime_scene_ms"] = runtimeMs / n;
  state.counters["first_frame_ms"] = frameMs / n;
}
BENCHMARK(BM_InProcessFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::runAll(argc, argv); }
