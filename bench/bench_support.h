#pragma once
// What the benchmarks share: a headless platform, a runtime with scratch
// documents, the frame step, the per-frame counters and main().
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/display.h"
#include "engine/platform.h"
#include "engine/runtime.h"

namespace bench {

// operator new calls so far; stays 0 unless alloc_counter.cpp is linked in.
extern std::atomic<std::uint64_t> gAllocations;

// Process CPU time in ms: every thread, the GL rasterizer's included.
double cpuMs();

// Scratch documents folder, so that a run leaves the user's alone.
std::string docsDir();
engine::RuntimeOptions runtimeOptions();

// A 1334 x 750 headless platform; nullptr (and the benchmark skipped) when
// there is no renderer.
std::unique_ptr<engine::Platform> headlessPlatform(benchmark::State& state);

// One frame: the clock advanced, the stage drawn and presented. `redraw`
// marks the stage dirty first, for frames where nothing else would.
void frame(engine::Runtime& rt, engine::Platform& platform, bool redraw = false);
void frames(engine::Runtime& rt, engine::Platform& platform, int count, bool redraw = false);

// Silences the log while a benchmark runs.
class QuietLog {
 public:
  QuietLog();
  ~QuietLog();
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;
};

// Allocations and CPU time from its making to report(), per iteration.
class FrameMeter {
 public:
  FrameMeter();
  // "cpu_ms_per_frame" and "allocs_per_frame".
  void report(benchmark::State& state) const;
  // "allocs_per_frame" alone.
  void reportAllocs(benchmark::State& state) const;

 private:
  std::uint64_t allocs_;
  double cpu_;
};

// A `side` x `side` RGBA picture made in memory; `paint(x, y, rgba)` sets
// each pixel.
std::shared_ptr<engine::ImageSource> makeImage(const std::string& path, int side,
                                               const std::function<void(int, int, std::uint8_t*)>& paint);

// The update alone: `build` fills a fresh runtime, `warmUpMs` brings it to
// its steady state, then each iteration advances one frame.
void updateOnly(benchmark::State& state, const std::function<void(engine::Runtime&)>& build, double warmUpMs);

// `count` images of random sizes in [minSize, maxSize], cycling through
// `sources`, put at random in [x0, x1] x [y0, y1] and turned at random.
struct Scatter {
  int count;
  float minSize, maxSize, x0, x1, y0, y1;
};
std::vector<engine::Ref<engine::Image>> scatterImages(
    engine::Group& parent, const std::vector<std::shared_ptr<engine::ImageSource>>& sources, const Scatter& s,
    std::mt19937& rng);

// Counts what it is given and draws nothing: the engine's share of a frame,
// without the rasterizer.
class CountingCanvas : public engine::Canvas {
 public:
  explicit CountingCanvas(int textureSize) : tex(textureSize) {}
  struct Tex : engine::Texture {
    explicit Tex(int size) : size(size) {}
    int width() const override { return size; }
    int height() const override { return size; }
    int size;
  } tex;
  engine::Texture* texture(const engine::ImageSource&) override { return &tex; }
  engine::Texture* texture(const engine::TextLayout&) override { return &tex; }
  void drawTriangles(engine::Texture*, const engine::Vertex* v, int n, const int*, int indices,
                     engine::BlendMode) override {
    triangles += indices / 3;
    ++calls;
    if (n > 0) sink += v[n - 1].x;  // keeps the vertices from being optimised away
  }
  long triangles = 0, calls = 0;
  float sink = 0;
};

// Runs the benchmarks on SDL's offscreen video and dummy audio drivers.
int runAll(int argc, char** argv);

}  // namespace bench
