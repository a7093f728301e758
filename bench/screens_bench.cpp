// The real screens, opened headless on software GL at 1334 x 750 and left to
// their own animation: the CPU of every thread (the rasterizer's included)
// per frame, and its share of the 33 ms frame budget. Frames are drawn only
// when the stage changed, as the app's loop does, so a still screen costs
// what it costs in the app.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "bench_support.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/particles.h"
#include "engine/platform.h"
#include "engine/runtime.h"
#include "engine/scenes.h"
#include "engine/script.h"
#include "startup.h"

namespace {

// Taps on the way to each screen, from the pipes play-through's road.
constexpr const char* kRoad = R"(wait 6000
fingertap 666 600
wait 2000
fingertap 366 420
wait 2000
fingertap 699 640
)";

struct Screen {
  const char* name;
  double at;  // ms after start-up: the screen is open and moving
  const char* script;  // nullptr: the road above
  const char* book = "";
  const char* bookScene = "";
};

const Screen kScreens[] = {
    {"series_splash", 5000, ""},
    {"main_menu", 7500, nullptr},
    {"character_menu", 9500, nullptr},
    {"pipes", 12500, nullptr},
    {"demo_book_scene", 3000, "", "nuba", "demo"},
    {"game_completed", 0, "pipes"},  // the pipes play-through to its end
};

struct App {
  App(const engine::RuntimeOptions& o, const Screen& s) : rt(o) {
    rt.setAudio(engine::makeVirtualAudio());
    engine::setParticleSeed(7);
    app::StartOptions so;
    so.seed = 7;
    so.book = s.book;
    so.bookScene = s.bookScene;
    app::startApp(so);
  }
  ~App() { app::stopApp(); }
  engine::Runtime rt;
};

// One frame as the app's loop runs it: drawn only when something changed.
// Returns the pixels drawn again.
long long step(engine::Runtime& rt, engine::Platform& platform, engine::ScriptPlayer* script) {
  rt.advance(engine::kFrameMs);
  if (script) script->update(rt, rt.now());
  if (!rt.needsDraw()) return 0;
  platform.render(rt);
  return platform.lastRedrawnPixels();
}

void BM_Screen(benchmark::State& state, const Screen& s) {
  bench::QuietLog quiet;
  auto platform = bench::headlessPlatform(state);
  if (!platform) return;
  engine::RuntimeOptions o = bench::runtimeOptions();
  o.resourceDir = NF_CONTENT_DIR;
  App a(o, s);
  const std::string text = s.script ? s.script : kRoad;
  std::optional<engine::Script> parsed =
      text == "pipes" ? engine::Script::load(NF_SOURCE_DIR "/tests/playthrough/pipes.txt")
                      : engine::Script::parse(text, s.name);
  if (!parsed) {
    state.SkipWithError("no pipes play-through script");
    return;
  }
  engine::ScriptPlayer script(std::move(*parsed));
  double at = s.at;
  script.start(a.rt.now());
  if (at <= 0) at = script.endTime() - 1000;  // the overlay's confetti
  // On the way there only the update runs; the screen is drawn from the
  // second before, so that its pictures are uploaded.
  while (a.rt.now() < at - 1000) {
    a.rt.advance(engine::kFrameMs);
    script.update(a.rt, a.rt.now());
  }
  a.rt.markDirty();
  while (a.rt.now() < at) step(a.rt, *platform, &script);
  const bench::FrameMeter meter;
  // The screen alone: no more taps.
  double redrawn = 0;
  for (auto _ : state) redrawn += static_cast<double>(step(a.rt, *platform, nullptr));
  meter.report(state);
  // The share of the screen drawn again per frame.
  state.counters["redrawn_pct"] =
      redrawn / static_cast<double>(state.iterations()) / (platform->width() * platform->height()) * 100;
  state.counters["core_share_pct"] = state.counters["cpu_ms_per_frame"] / engine::kFrameMs * 100;
  state.SetLabel(a.rt.scenes().currentName());
}

const bool registered = [] {
  for (const Screen& s : kScreens)
    benchmark::RegisterBenchmark((std::string("BM_Screen/") + s.name).c_str(),
                                 [&s](benchmark::State& st) { BM_Screen(st, s); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(90);  // three seconds of the screen's own animation
  return true;
}();

}  // namespace

int main(int argc, char** argv) { return bench::runAll(argc, argv); }
