// The cost of one frame (update and draw, headless on software GL) of a busy
// scene: 500 images, 50 texts and 200 running transitions at 1334 x 750.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "bench_support.h"
#include "engine/clock.h"
#include "engine/display.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace {

// A flat square with a darker border, so that images are not all one texture.
std::shared_ptr<engine::ImageSource> makeSource(int i) {
  return bench::makeImage("bench/" + std::to_string(i), 64, [i](int x, int y, std::uint8_t* p) {
    const bool edge = x < 4 || y < 4 || x > 59 || y > 59;
    p[0] = static_cast<std::uint8_t>((i * 67) % 256 / (edge ? 2 : 1));
    p[1] = static_cast<std::uint8_t>((i * 131) % 256 / (edge ? 2 : 1));
    p[2] = static_cast<std::uint8_t>((i * 29 + 80) % 256 / (edge ? 2 : 1));
    p[3] = 255;
  });
}

void buildScene(engine::Runtime& rt) {
  std::mt19937 rng(7);
  auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  std::vector<std::shared_ptr<engine::ImageSource>> sources;
  for (int i = 0; i < 16; ++i) sources.push_back(makeSource(i));

  const auto images = bench::scatterImages(rt.stage(), sources, {500, 32, 120, 0, 1334, 0, 750}, rng);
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
  bench::QuietLog quiet;
  auto platform = bench::headlessPlatform(state);
  if (!platform) return;
  engine::Runtime rt(bench::runtimeOptions());
  buildScene(rt);
  // Warm up: textures uploaded, texts laid out, buffers grown.
  bench::frames(rt, *platform, 30);
  const int transitions = rt.transitions().count();
  const bench::FrameMeter meter;
  for (auto _ : state) bench::frame(rt, *platform);
  meter.report(state);
  state.counters["transitions"] = transitions;
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The update alone (timers, transitions, scenes), without drawing.
void BM_FrameUpdateOnly(benchmark::State& state) { bench::updateOnly(state, buildScene, 1000); }
BENCHMARK(BM_FrameUpdateOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::runAll(argc, argv); }
