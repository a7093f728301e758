#include "shell/shell.h"

#include <future>
#include <memory>
#include <optional>

#include "engine/audio.h"
#include "engine/demo_scene.h"
#include "engine/log.h"
#include "engine/loop.h"
#include "engine/particles.h"
#include "engine/platform.h"
#include "engine/runtime.h"
#include "engine/scenes.h"
#include "engine/script.h"
#include "startup.h"

namespace app::shell {

int run(const Options& o) { return run(o, nullptr); }

int run(const Options& o, std::function<void(engine::Runtime&)> afterFrame) {
  // Logging stays on until start-up decides (with --debug it stays on).
  std::optional<engine::ScriptPlayer> script;
  if (!o.script.empty()) {
    auto s = engine::Script::load(o.script);
    if (!s) return 1;
    script.emplace(std::move(*s));
  }

  engine::RuntimeOptions ro;
  ro.windowWidth = o.windowWidth;
  ro.windowHeight = o.windowHeight;
  ro.resourceDir = o.resources;
  ro.documentsDir = o.documents;
  if (!o.platform.empty()) ro.system.platform = o.platform;
  ro.system.uiLanguage = o.lang;
  ro.system.deviceId = o.deviceId;

  engine::PlatformOptions po;
  po.headless = o.headless;
  po.width = o.windowWidth;
  po.height = o.windowHeight;
  // The audio device opens while the window and GL start: each takes about
  // a tenth of a second, more where no sound server answers.
  std::future<std::unique_ptr<engine::Audio>> audioOpening;
  if (!o.headless) po.videoReady = [&] { audioOpening = std::async(std::launch::async, engine::makeSdlAudio); };
  auto platform = engine::Platform::create(po);
  if (!platform) {
    engine::log("[Shell] - Error: no window or renderer, quitting");
    return 1;
  }
  engine::Runtime runtime(ro);
  if (platform->width() != o.windowWidth || platform->height() != o.windowHeight)
    runtime.setWindowSize(platform->width(), platform->height());

  // Headless runs keep time with the virtual mixer; a window without a
  // sound card falls back to it too.
  std::unique_ptr<engine::Audio> audio;
  if (audioOpening.valid()) audio = audioOpening.get();
  if (!audio) audio = engine::makeVirtualAudio();
  runtime.setAudio(std::move(audio));

  // Kept for development: --scene engine.demo.
  engine::registerDemoScene(runtime.scenes());
  app::StartOptions so;
  so.debug = o.debug;
  so.language = o.lang;
  so.firstScene = o.scene;
  so.book = o.book;
  so.bookScene = o.bookScene;
  so.seed = o.seed;
  so.settingsFile = o.settings;
  // Particle bursts draw from the engine's own seed source: seed it too, so
  // that the frames of a replayed run are the same.
  if (o.seed) engine::setParticleSeed(*o.seed);
  app::startApp(so);

  engine::LoopOptions lo;
  lo.virtualTime = o.headless;
  lo.quitAfterMs = o.quitAfterMs;
  lo.script = script ? &*script : nullptr;
  lo.screenshot = o.screenshot;
  if (afterFrame) lo.afterFrame = [&] { afterFrame(runtime); };
  const engine::LoopResult result = engine::runLoop(runtime, platform.get(), lo);
  app::stopApp();
  if (!result.screenshotsOk) {
    // Said even when start-up has quietened the log: the run failed.
    engine::setLogSink(engine::stderrLogSink());
    engine::log("[Shell] - Error: a screenshot could not be written; exit status 1");
    return 1;
  }
  return 0;
}

}  // namespace app::shell
