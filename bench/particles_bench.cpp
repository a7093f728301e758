// The stars burst at full load: six emitters of 200 particles each, updated
// and drawn every frame, headless on software GL at 1334 x 750. The empty
// frame (clear and present alone) is measured beside it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "engine/clock.h"
#include "engine/particles.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "engine/runtime.h"

namespace {

namespace fs = std::filesystem;

std::string writeDot() {
  std::vector<std::uint8_t> px(32 * 32 * 4);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const float d = std::hypot(x + 0.5f - 16, y + 0.5f - 16) / 16;
      std::uint8_t* p = &px[(y * 32 + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<std::uint8_t>(255 * std::fmax(0.f, std::fmin(1.f, 1.5f - 1.5f * d)));
    }
  const std::string path = (fs::temp_directory_path() / "nf_bench_dot.png").string();
  engine::savePng(path, 32, 32, px.data());
  return path;
}

// Six endless emitters that keep 200 particles each alive.
void buildBurst(engine::Runtime& rt, const std::string& texture) {
  const float colours[6][3] = {{0.49f, 0.87f, 0.58f}, {1, 0.65f, 0.8f},    {1, 0.9f, 0.58f},
                               {0.49f, 0.86f, 0.95f}, {1, 0.65f, 0.68f}, {1, 0.76f, 0.58f}};
  engine::setParticleSeed(1);
  for (const auto& c : colours) {
    nlohmann::json p = {{"maxParticles", 200},  {"particleLifespan", 1}, {"angleVariance", 180},
                        {"speed", 300},         {"speedVariance", 120},  {"gravityy", -400},
                        {"radialAcceleration", -100}, {"startParticleSize", 28}, {"startParticleSizeVariance", 10},
                        {"finishParticleSize", 10}, {"rotationEndVariance", 360}, {"startColorRed", c[0]},
                        {"startColorGreen", c[1]}, {"startColorBlue", c[2]}, {"finishColorRed", c[0]},
                        {"finishColorGreen", c[1]}, {"finishColorBlue", c[2]}, {"finishColorAlpha", 0.2},
                        {"textureFileName", texture}};
    engine::newEmitter(nullptr, p, "", 667, 375);
  }
}

void runFrames(benchmark::State& state, bool withBurst) {
  bench::QuietLog quiet;
  auto platform = bench::headlessPlatform(state);
  if (!platform) return;
  engine::Runtime rt(bench::runtimeOptions());
  if (withBurst) buildBurst(rt, writeDot());
  // Up to full load: every emitter at 200 live particles, textures uploaded.
  bench::frames(rt, *platform, 45);
  const bench::FrameMeter meter;
  for (auto _ : state) bench::frame(rt, *platform, true);
  meter.report(state);
  int live = 0;
  for (const auto& c : rt.stage().children())
    if (auto* e = dynamic_cast<engine::Emitter*>(c.get())) live += e->particleCount();
  state.counters["particles"] = live;
}

void BM_StarsBurstFrame(benchmark::State& state) { runFrames(state, true); }
BENCHMARK(BM_StarsBurstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_EmptyFrame(benchmark::State& state) { runFrames(state, false); }
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Update and the building of the triangles, into a canvas that keeps
// nothing: the engine's share of a frame, without the rasterizer.
void BM_StarsBurstUpdateAndBuild(benchmark::State& state) {
  bench::QuietLog quiet;
  engine::Runtime rt(bench::runtimeOptions());
  buildBurst(rt, writeDot());
  rt.advance(1500);
  bench::CountingCanvas canvas(32);
  const bench::FrameMeter meter;
  for (auto _ : state) {
    rt.advance(engine::kFrameMs);
    rt.draw(canvas);
  }
  meter.reportAllocs(state);
  state.counters["triangles_per_frame"] = static_cast<double>(canvas.triangles) / static_cast<double>(state.iterations());
  benchmark::DoNotOptimize(canvas.sink);
}
BENCHMARK(BM_StarsBurstUpdateAndBuild)->Unit(benchmark::kMicrosecond);

// The particle update alone, without a renderer.
void BM_StarsBurstUpdate(benchmark::State& state) {
  bench::updateOnly(state, [](engine::Runtime& rt) { buildBurst(rt, ""); }, 1500);
}
BENCHMARK(BM_StarsBurstUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::runAll(argc, argv); }
