// Entering a book scene: Nuba's "demo" (every item type, five layers, three
// sequences) parsed from its book file, built and drawn once, headless on
// software GL at 1334 x 750. One entry runs first, so its images are in the
// texture cache and its sounds with the sound manager, as when a child comes
// back to a scene.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_support.h"
#include "core/booksystem/bookmanager.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/platform.h"
#include "engine/runtime.h"
#include "engine/scenes.h"
#include "startup.h"

namespace {

// The book scene entered straight, without the loading scene's fades.
void enter(engine::Runtime& rt, const std::string& sceneId) {
  app::BookManager* book = app::bookManager();
  book->loadFromFile("scenes.xml", "books/nuba/");
  auto found = book->getSceneById(sceneId);
  if (!found) return;
  auto& scenes = rt.scenes();
  if (scenes.find(app::kBookScene)) scenes.removeScene(app::kBookScene);
  engine::SceneOptions options;
  options.params.set(app::kSceneXmlParam, found->XML);
  scenes.gotoScene(app::kBookScene, std::move(options));
}

// Whether an entry builds a new scene object, so that each iteration
// measures a whole entry.
bool entersAnew(engine::Runtime& rt) {
  const engine::Scene* before = rt.scenes().current();
  enter(rt, "demo");
  rt.advance(engine::kFrameMs);
  return rt.scenes().currentName() == app::kBookScene && rt.scenes().current() != before;
}

struct App {
  explicit App(const engine::RuntimeOptions& o) : rt(o) {
    rt.setAudio(engine::makeVirtualAudio());
    app::startApp();
  }
  ~App() { app::stopApp(); }
  engine::Runtime rt;
};

void BM_EnterDemoScene(benchmark::State& state) {
  bench::QuietLog quiet;
  auto platform = bench::headlessPlatform(state);
  if (!platform) return;
  engine::RuntimeOptions o = bench::runtimeOptions();
  o.resourceDir = NF_CONTENT_DIR;
  App a(o);
  bench::frames(a.rt, *platform, 40);  // past the first screen's fade
  enter(a.rt, "demo");
  bench::frames(a.rt, *platform, 3, true);
  if (!entersAnew(a.rt)) {
    state.SkipWithError("the demo scene did not open anew");
    return;
  }
  for (auto _ : state) {
    enter(a.rt, "demo");         // parse and build
    bench::frame(a.rt, *platform, true);  // the first frame
  }
  state.counters["stage_children"] = a.rt.stage().numChildren();
}
BENCHMARK(BM_EnterDemoScene)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The same entry without drawing: parsing, building and the opening events.
void BM_EnterDemoSceneBuildOnly(benchmark::State& state) {
  bench::QuietLog quiet;
  engine::RuntimeOptions o = bench::runtimeOptions();
  o.resourceDir = NF_CONTENT_DIR;
  App a(o);
  a.rt.advance(1500);
  enter(a.rt, "demo");
  a.rt.advance(100);
  if (!entersAnew(a.rt)) {
    state.SkipWithError("the demo scene did not open anew");
    return;
  }
  for (auto _ : state) {
    enter(a.rt, "demo");
    a.rt.advance(engine::kFrameMs);
  }
}
BENCHMARK(BM_EnterDemoSceneBuildOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::runAll(argc, argv); }
