// 50 skeletons of 30 bones, each playing a looping animation that keys
// every bone, animated and drawn every frame: headless on software GL, and
// into a canvas that only counts (the runtime's share alone).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_support.h"
#include "engine/canvas.h"
#include "engine/clock.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/skeleton.h"

namespace {

constexpr int kSkeletons = 50;
constexpr int kBones = 30;

// A 64 x 64 page of four flat quadrants.
std::shared_ptr<const engine::ImageSource> page() {
  return bench::makeImage("bench/skeleton.png", 64, [](int x, int y, std::uint8_t* p) {
    p[0] = x < 32 ? 230 : 60;
    p[1] = y < 32 ? 200 : 90;
    p[2] = 120;
    p[3] = 255;
  });
}

// A spine of 10 bones with two arms of 10, a slot and a region per bone;
// "wave" turns every bone on a bezier curve, moves the arms and tints a few
// slots; "stand" holds the spine still, for crossfades.
std::string skeletonJson() {
  std::string bones = R"({"name": "b0"})", slots, skin, rotate, translate, colors;
  for (int i = 1; i < kBones; ++i) {
    const int parent = i < 10 ? i - 1 : (i == 10 || i == 20) ? 9 : i - 1;
    const float x = i < 10 ? 0 : (i < 20 ? -30 : 30), y = i < 10 ? 40 : 0;
    bones += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "b)" + std::to_string(parent) + R"(", "x": )" +
             std::to_string(x) + R"(, "y": )" + std::to_string(y) + "}";
  }
  for (int i = 0; i < kBones; ++i) {
    const std::string n = std::to_string(i);
    if (i) {
      slots += ", ";
      skin += ", ";
      rotate += ", ";
    }
    slots += R"({"name": "s)" + n + R"(", "bone": "b)" + n + R"(", "attachment": "r"})";
    skin += R"("s)" + n + R"(": {"r": {"path": "q", "width": 24, "height": 44, "y": 20}})";
    const float a = 6 + i % 5;
    rotate += R"("b)" + n + R"(": {"rotate": [{"angle": -)" + std::to_string(a) +
              R"(, "curve": 0.25, "c3": 0.75}, {"time": 0.5, "angle": )" + std::to_string(a) +
              R"(, "curve": 0.25, "c3": 0.75}, {"time": 1, "angle": -)" + std::to_string(a) + "}]";
    if (i == 10 || i == 20) rotate += R"(, "translate": [{"x": 0}, {"time": 0.5, "x": 10}, {"time": 1, "x": 0}])";
    rotate += "}";
    if (i % 10 == 5)
      colors += std::string(colors.empty() ? "" : ", ") + R"("s)" + n +
                R"(": {"color": [{"color": "ffffffff"}, {"time": 0.5, "color": "ff8080ff"}, {"time": 1, "color": "ffffffff"}]})";
  }
  return R"({"skeleton": {"spine": "3.8.99"}, "bones": [)" + bones + R"(], "slots": [)" + slots +
         R"(], "skins": [{"name": "default", "attachments": {)" + skin + R"(}}], "animations": {"wave": {"bones": {)" +
         rotate + R"(}, "slots": {)" + colors +
         R"(}}, "stand": {"bones": {"b0": {"rotate": [{"angle": 0}]}}}}})";
}

std::shared_ptr<const engine::SkeletonData> benchData() {
  auto src = page();
  auto atlas = engine::Atlas::parse("\nskeleton.png\nsize: 64,64\nq\n  bounds: 0, 0, 64, 64\n", "bench.atlas",
                                    [src](const std::string&) { return src; });
  return engine::readSkeletonJson(skeletonJson(), atlas, "bench.json");
}

void populate(engine::Runtime& rt, const std::shared_ptr<const engine::SkeletonData>& data, int count = kSkeletons) {
  for (int i = 0; i < count; ++i) {
    auto view = engine::newSkeletonView(nullptr, data, 80 + (i % 10) * 125.f, 330 + (i / 10) * 90.f);
    view->xScale = 0.35f;
    view->yScale = -0.35f;
    view->stateData().setMix("wave", "stand", 0.2f);
    view->stateData().setMix("stand", "wave", 0.2f);
    view->state().setAnimation(0, "wave", true)->trackTime = i * 0.07f;  // out of step
  }
}

void report(benchmark::State& state, const bench::FrameMeter& meter, int skeletons = kSkeletons) {
  meter.report(state);
  state.counters["bones_per_frame"] = skeletons * kBones;
}

// Animated and drawn, presented headless on software GL. The argument is the
// number of skeletons: 0 gives the cost of an empty frame.
void BM_SkeletonsFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  bench::QuietLog quiet;
  auto platform = bench::headlessPlatform(state);
  if (!platform) return;
  engine::Runtime rt(bench::runtimeOptions());
  populate(rt, benchData(), count);
  bench::frames(rt, *platform, 30, true);  // textures uploaded, buffers grown
  const bench::FrameMeter meter;
  for (auto _ : state) bench::frame(rt, *platform, true);  // an empty stage draws too
  report(state, meter, count);
}
BENCHMARK(BM_SkeletonsFrame)->Arg(kSkeletons)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The runtime's share: animation, posing and building the triangles.
void BM_SkeletonsAnimateAndDraw(benchmark::State& state) {
  bench::QuietLog quiet;
  engine::Runtime rt(bench::runtimeOptions());
  populate(rt, benchData());
  bench::CountingCanvas canvas(64);
  for (int i = 0; i < 30; ++i) {
    rt.advance(engine::kFrameMs);
    rt.draw(canvas);
  }
  const bench::FrameMeter meter;
  canvas.triangles = canvas.calls = 0;
  for (auto _ : state) {
    rt.advance(engine::kFrameMs);
    rt.draw(canvas);
  }
  report(state, meter);
  state.counters["triangles_per_frame"] = static_cast<double>(canvas.triangles) / static_cast<double>(state.iterations());
  state.counters["calls_per_frame"] = static_cast<double>(canvas.calls) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SkeletonsAnimateAndDraw)->Unit(benchmark::kMicrosecond);

// Crossfading all the time: every skeleton switches animation each second.
void BM_SkeletonsCrossfading(benchmark::State& state) {
  bench::QuietLog quiet;
  engine::Runtime rt(bench::runtimeOptions());
  populate(rt, benchData());
  bench::CountingCanvas canvas(64);
  int frame = 0;
  auto step = [&] {
    if (++frame % 30 == 0)
      for (const auto& child : rt.stage().children())
        if (auto* view = dynamic_cast<engine::SkeletonView*>(child.get()))
          view->state().setAnimation(0, (frame / 30) % 2 ? "stand" : "wave", true)->mixDuration = 0.2f;
    rt.advance(engine::kFrameMs);
    rt.draw(canvas);
  };
  for (int i = 0; i < 90; ++i) step();
  const bench::FrameMeter meter;
  for (auto _ : state) step();
  report(state, meter);
}
BENCHMARK(BM_SkeletonsCrossfading)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::runAll(argc, argv); }
