#pragma once
// The app started on the shipped content, in English, with the virtual
// mixer and its log kept; frames at 30 a second.
#include "engine/audio.h"
#include "startup.h"
#include "support/harness.h"

namespace app::testing {

class ShippedAppTest : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    options.system.uiLanguage = "en";
    EngineTest::SetUp();
    runtime().setAudio(engine::makeVirtualAudio());
    StartOptions o;
    o.debug = true;  // keeps the log, which the tests read
    startApp(o);
    settle(1000);  // past the first screen's fade
  }
  void TearDown() override {
    stopApp();
    EngineTest::TearDown();
  }
  // Frames at 30 a second, so per-frame handlers run as on a device.
  void settle(double ms) {
    for (double t = 0; t < ms; t += 1000.0 / 30) advance(1000.0 / 30);
  }
};

}  // namespace app::testing
