// The cost of a masked group of 50 images drawn every frame, headless on
// software GL at 1334 x 750, against the same group unmasked (the
// difference is what the mask costs: its layer, the mask pass and the
// composite, all in proportion to the mask's area on screen). The argument
// is the mask's side in pixels: 300 is a button's, 700 most of the screen.
// Every frame is read back: the software rasterizer works behind the
// caller's back, and a layer waits for it, so only a synchronised frame
// compares fairly (the read adds the same to both).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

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

// A soft-edged disc `side` pixels across.
std::shared_ptr<engine::ImageSource> discMask(int side) {
  auto s = std::make_shared<engine::ImageSource>();
  s->path = "bench/mask" + std::to_string(side);
  s->width = s->height = side;
  s->pixels.resize(static_cast<size_t>(side) * side * 4);
  const float c = side / 2.f, r = c - 10;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const float d = std::hypot(x - c, y - c);
      const auto v = static_cast<std::uint8_t>(std::clamp((r - d) * 8.f, 0.f, 255.f));
      std::uint8_t* p = &s->pixels[(static_cast<size_t>(y) * side + x) * 4];
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
  return s;
}

void run(benchmark::State& state, int maskSide) {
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
    const float spread = maskSide > 0 ? maskSide / 2.f - 20 : 330;
    img->x = uni(-spread, spread);
    img->y = uni(-spread, spread);
    img->rotation = uni(0, 360);
    images.emplace_back(img);
    group->insert(img);
  }
  if (maskSide > 0) group->setMask(discMask(maskSide));
  // Warm up: textures (and the mask's) uploaded, layers made.
  for (int i = 0; i < 30; ++i) {
    rt.advance(engine::kFrameMs);
    platform->render(rt);
  }
  const auto allocsBefore = bench::gAllocations.load();
  const double cpuBefore = cpuMs();
  int frame = 0, w = 0, h = 0;
  std::vector<std::uint8_t> frameCopy;
  for (auto _ : state) {
    // Something moves every frame, as in a game.
    images[frame++ % images.size()]->rotation += 3;
    group->rotation = static_cast<float>(frame % 360) * 0.1f;
    rt.markDirty();
    platform->render(rt);
    platform->readPixels(frameCopy, w, h);
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["cpu_ms_per_frame"] = (cpuMs() - cpuBefore) / frames;
  state.counters["allocs_per_frame"] = static_cast<double>(bench::gAllocations.load() - allocsBefore) / frames;
  engine::setLogSink(engine::stderrLogSink());
}

void BM_MaskedGroupOf50Images(benchmark::State& state) { run(state, static_cast<int>(state.range(0))); }
// The same images, spread as for the larger mask, without one.
void BM_UnmaskedGroupOf50Images(benchmark::State& state) { run(state, 0); }
BENCHMARK(BM_MaskedGroupOf50Images)->Arg(300)->Arg(700)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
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
