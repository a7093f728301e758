// The cost of one frame (update and draw, headless on software GL) of a busy
// scene: 500 images, 50 texts and 200 running transitions at 1334 x 750.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "alloc_counter.h"
#include "engine/clock.h"
#include "engine/display.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace {

double cpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);  // every thread, the GL rasterizer's included
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// A flat square with a darker border, so that images are not all one texture.
std::shared_ptr<engine::ImageSource> makeSource(int i) {
  auto s = std::make_shared<engine::ImageSource>();
  s->path = "bench/" + std::to_string(i);
  s->width = s->height = 64;
  s->pixels.resize(64 * 64 * 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool edge = x < 4 || y < 4 || x > 59 || y > 59;
      std::uint8_t* p = &s->pixels[(y * 64 + x) * 4];
      p[0] = static_cast<std::uint8_t>((i * 67) % 256 / (edge ? 2 : 1));
      p[1] = static_cast<std::uint8_t>((i * 131) % 256 / (edge ? 2 : 1));
      p[2] = static_cast<std::uint8_t>((i * 29 + 80) % 256 / (edge ? 2 : 1));
      p[3] = 255;
    }
  return s;
}

void buildScene(engine::Runtime& rt) {
  std::mt19937 rng(7);
  auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  std::vector<std::shared_ptr<engine::ImageSource>> sources;
  for (int i = 0; i < 16; ++i) sources.push_back(makeSource(i));

  std::vector<engine::Ref<engine::Image>> images;
  for (int i = 0; i < 500; ++i) {
    const float size = uni(32, 120);
    auto img = std::make_shared<engine::Image>(sources[i % sources.size()], size, size);
    img->x = uni(0, 1334);
    img->y = uni(0, 750);
    img->rotation = uni(0, 360);
    images.emplace_back(img);
    rt.stage().insert(img);
  }
  for (int i = 0; i < 50; ++i) {
    engine::TextOptions t;
    t.text = "Label " + std::to_string(i) + (i % 5 == 0 ? "\nsecond line" : "");
    t.fontSize = uni(18, 40);
    auto text = engine::newText(nullptr, t, uni(60, 1270), uni(20, 730));
    text->setFillColor(1, 1, uni(0.3f, 1));
  }
  for (int i = 0; i < 200; ++i) {
    engine::Tween tw;
    if (i % 2) tw.set("x", images[i]->x + uni(-200, 200));
    else tw.set("rotation", images[i]->rotation + 360);
    if (i % 3 == 0) tw.set("alpha", 0.3f);
    tw.time = uni(800, 3000);
    tw.iterations = -1;
    tw.transitionBack = i % 2 == 1;
    rt.transitions().to(images[i], tw);
  }
}

void BM_Frame(benchmark::State& state) {
  engine::setLogSink(nullptr);
  engine::PlatformOptions po;
  po.headless = true;
  po.width = 1334;
  po.height = 750;
  auto platform = engine::Platform::create(po);
  if (!platform) {
    state.SkipWithError("no headless renderer");
    return;
  }
  engine::RuntimeOptions ro;
  ro.documentsDir = (std::filesystem::temp_directory_path() / "nf_bench_docs").string();
  engine::Runtime rt(ro);
  buildScene(rt);
  // Warm up: textures uploaded, texts laid out, buffers grown.
  for (int i = 0; i < 30; ++i) {
    rt.advance(engine::kFrameMs);
    platform->render(rt);
  }
  const int transitions = rt.transitions().count();
  const auto allocsBefore = bench::gAllocations.load();
  const double cpuBefore = cpuMs();
  for (auto _ : state) {
    rt.advance(engine::kFrameMs);
    platform->render(rt);
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["cpu_ms_per_frame"] = (cpuMs() - cpuBefore) / frames;
  state.counters["allocs_per_frame"] = static_cast<double>(bench::gAllocations.load() - allocsBefore) / frames;
  state.counters["transitions"] = transitions;
  engine::setLogSink(engine::stderrLogSink());
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The update alone (timers, transitions, scenes), without drawing.
void BM_FrameUpdateOnly(benchmark::State& state) {
  engine::setLogSink(nullptr);
  engine::RuntimeOptions ro;
  ro.documentsDir = (std::filesystem::temp_directory_path() / "nf_bench_docs").string();
  engine::Runtime rt(ro);
  buildScene(rt);
  rt.advance(1000);
  const auto allocsBefore = bench::gAllocations.load();
  for (auto _ : state) rt.advance(engine::kFrameMs);
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::gAllocations.load() - allocsBefore) / static_cast<double>(state.iterations());
  engine::setLogSink(engine::stderrLogSink());
}
BENCHMARK(BM_FrameUpdateOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
