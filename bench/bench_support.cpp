#include "bench_support.h"

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace bench {

std::atomic<std::uint64_t> gAllocations{0};

double cpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

std::string docsDir() { return (std::filesystem::temp_directory_path() / "nf_bench_docs").string(); }

engine::RuntimeOptions runtimeOptions() {
  engine::RuntimeOptions ro;
  ro.documentsDir = docsDir();
  return ro;
}

std::unique_ptr<engine::Platform> headlessPlatform(benchmark::State& state) {
  engine::PlatformOptions po;
  po.headless = true;
  auto platform = engine::Platform::create(po);
  if (!platform) state.SkipWithError("no headless renderer");
  return platform;
}

void frame(engine::Runtime& rt, engine::Platform& platform, bool redraw) {
  rt.advance(engine::kFrameMs);
  if (redraw) rt.markDirty();
  platform.render(rt);
}

void frames(engine::Runtime& rt, engine::Platform& platform, int count, bool redraw) {
  for (int i = 0; i < count; ++i) frame(rt, platform, redraw);
}

QuietLog::QuietLog() { engine::setLogSink(nullptr); }
QuietLog::~QuietLog() { engine::setLogSink(engine::stderrLogSink()); }

FrameMeter::FrameMeter() : allocs_(gAllocations.load()), cpu_(cpuMs()) {}

void FrameMeter::report(benchmark::State& state) const {
  const double frames = static_cast<double>(state.iterations());
  state.counters["cpu_ms_per_frame"] = (cpuMs() - cpu_) / frames;
  reportAllocs(state);
}

void FrameMeter::reportAllocs(benchmark::State& state) const {
  state.counters["allocs_per_frame"] =
      static_cast<double>(gAllocations.load() - allocs_) / static_cast<double>(state.iterations());
}

std::shared_ptr<engine::ImageSource> makeImage(const std::string& path, int side,
                                               const std::function<void(int, int, std::uint8_t*)>& paint) {
  auto s = std::make_shared<engine::ImageSource>();
  s->path = path;
  s->width = s->height = side;
  s->pixels.resize(static_cast<size_t>(side) * side * 4);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) paint(x, y, &s->pixels[(static_cast<size_t>(y) * side + x) * 4]);
  return s;
}

void updateOnly(benchmark::State& state, const std::function<void(engine::Runtime&)>& build, double warmUpMs) {
  QuietLog quiet;
  engine::Runtime rt(runtimeOptions());
  build(rt);
  rt.advance(warmUpMs);
  const FrameMeter meter;
  for (auto _ : state) rt.advance(engine::kFrameMs);
  meter.reportAllocs(state);
}

std::vector<engine::Ref<engine::Image>> scatterImages(
    engine::Group& parent, const std::vector<std::shared_ptr<engine::ImageSource>>& sources, const Scatter& s,
    std::mt19937& rng) {
  auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  std::vector<engine::Ref<engine::Image>> images;
  for (int i = 0; i < s.count; ++i) {
    const float size = uni(s.minSize, s.maxSize);
    auto img = std::make_shared<engine::Image>(sources[i % sources.size()], size, size);
    img->x = uni(s.x0, s.x1);
    img->y = uni(s.y0, s.y1);
    img->rotation = uni(0, 360);
    images.emplace_back(img);
    parent.insert(img);
  }
  return images;
}

int runAll(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
