// The cost of a masked group of 50 images drawn every frame, headless on
// software GL at 1334 x 750, against the same group unmasked (the
// difference is what the mask costs: its layer, the mask pass and the
// composite).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "alloc_counter.h"
#include "engine/clock.h"
#include "engine/display.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "engine/runtime.h"

namespace {

double cpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);  // every thread, the GL rasterizer's included
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

std::shared_ptr<engine::ImageSource> square(int i) {
  auto s = std::make_shared<engine::ImageSource>();
  s->path = "bench/square" + std::to_string(i);
  s->width = s->height = 64;
  s->pixels.resize(64 * 64 * 4);
  for (size_t p = 0; p < s->pixels.size(); p += 4) {
    s->pixels[p] = static_cast<std::uint8_t>(i * 67);
    s->pixels[p + 1] = static_cast<std::uint8_t>(i * 131);
    s->pixels[p + 2] = static_cast<std::uint8_t>(i * 29 + 80);
    s->pixels[p + 3] = 255;
  }
  return s;
}

// A soft-edged disc, 700 pixels across: most of the group shows.
std::shared_ptr<engine::ImageSource> discMask() {
  auto s = std::make_shared<engine::ImageSource>();
  s->path = "bench/mask";
  s->width = s->height = 700;
  s->pixels.resize(700 * 700 * 4);
  for (int y = 0; y < 700; ++y)
    for (int x = 0; x < 700; ++x) {
      const float d = std::hypot(x - 350.f, y - 350.f);
      const auto v = static_cast<std::uint8_t>(std::clamp((340.f - d) * 8.f, 0.f, 255.f));
      std::uint8_t* p = &s->pixels[(static_cast<size_t>(y) * 700 + x) * 4];
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
  return s;
}

void run(benchmark::State& state, bool masked) {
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
  auto group = engine::newGroup();
  group->x = 667;
  group->y = 375;
  std::mt19937 rng(11);
  auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  std::vector<std::shared_ptr<engine::ImageSource>> sources;
  for (int i = 0; i < 8; ++i) sources.push_back(square(i));
  std::vector<engine::Ref<engine::Image>> images;
  for (int i = 0; i < 50; ++i) {
    const float size = uni(40, 140);
    auto img = std::make_shared<engine::Image>(sources[i % sources.size()], size, size);
    img->x = uni(-330, 330);
    img->y = uni(-330, 330);
    img->rotation = uni(0, 360);
    images.emplace_back(img);
    group->insert(img);
  }
  if (masked) group->setMask(discMask());
  // Warm up: textures (and the mask's) uploaded, layers made.
  for (int i = 0; i < 30; ++i) {
    rt.advance(engine::kFrameMs);
    platform->render(rt);
  }
  const auto allocsBefore = bench::gAllocations.load();
  const double cpuBefore = cpuMs();
  int frame = 0;
  for (auto _ : state) {
    // Something moves every frame, as in a game.
    images[frame++ % images.size()]->rotation += 3;
    group->rotation = static_cast<float>(frame % 360) * 0.1f;
    rt.markDirty();
    platform->render(rt);
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["cpu_ms_per_frame"] = (cpuMs() - cpuBefore) / frames;
  state.counters["allocs_per_frame"] = static_cast<double>(bench::gAllocations.load() - allocsBefore) / frames;
  engine::setLogSink(engine::stderrLogSink());
}

void BM_MaskedGroupOf50Images(benchmark::State& state) { run(state, true); }
void BM_UnmaskedGroupOf50Images(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_MaskedGroupOf50Images)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_UnmaskedGroupOf50Images)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
