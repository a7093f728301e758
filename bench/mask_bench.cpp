// The cost of a masked group of 50 images drawn every frame, headless on
// software GL at 1334 x 750, against the same group unmasked (the
// difference is what the mask costs: its layer, the mask pass and the
// composite, all in proportion to the mask's area on screen). The argument
// is the mask's side in pixels: 300 is a button's, 700 most of the screen.
// Every frame is read back: the software rasterizer works behind the
// caller's back, and a layer waits for it, so only a synchronised frame
// compares fairly (the read adds the same to both).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "bench_support.h"
#include "engine/clock.h"
#include "engine/display.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "engine/runtime.h"

namespace {

std::shared_ptr<engine::ImageSource> square(int i) {
  return bench::makeImage("bench/square" + std::to_string(i), 64, [i](int, int, std::uint8_t* p) {
    p[0] = static_cast<std::uint8_t>(i * 67);
    p[1] = static_cast<std::uint8_t>(i * 131);
    p[2] = static_cast<std::uint8_t>(i * 29 + 80);
    p[3] = 255;
  });
}

// A soft-edged disc `side` pixels across.
std::shared_ptr<engine::ImageSource> discMask(int side) {
  const float c = side / 2.f, r = c - 10;
  return bench::makeImage("bench/mask" + std::to_string(side), side, [c, r](int x, int y, std::uint8_t* p) {
    const float d = std::hypot(x - c, y - c);
    p[0] = p[1] = p[2] = static_cast<std::uint8_t>(std::clamp((r - d) * 8.f, 0.f, 255.f));
    p[3] = 255;
  });
}

void run(benchmark::State& state, int maskSide) {
  bench::QuietLog quiet;
  auto platform = bench::headlessPlatform(state);
  if (!platform) return;
  engine::Runtime rt(bench::runtimeOptions());
  auto group = engine::newGroup();
  group->x = 667;
  group->y = 375;
  std::mt19937 rng(11);
  std::vector<std::shared_ptr<engine::ImageSource>> sources;
  for (int i = 0; i < 8; ++i) sources.push_back(square(i));
  const float spread = maskSide > 0 ? maskSide / 2.f - 20 : 330;
  const auto images = bench::scatterImages(*group, sources, {50, 40, 140, -spread, spread, -spread, spread}, rng);
  if (maskSide > 0) group->setMask(discMask(maskSide));
  // Warm up: textures (and the mask's) uploaded, layers made.
  bench::frames(rt, *platform, 30);
  const bench::FrameMeter meter;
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
  meter.report(state);
}

void BM_MaskedGroupOf50Images(benchmark::State& state) { run(state, static_cast<int>(state.range(0))); }
// The same images, spread as for the larger mask, without one.
void BM_UnmaskedGroupOf50Images(benchmark::State& state) { run(state, 0); }
BENCHMARK(BM_MaskedGroupOf50Images)->Arg(300)->Arg(700)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_UnmaskedGroupOf50Images)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return bench::runAll(argc, argv); }
