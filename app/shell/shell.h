#pragma once
// Runs the app as the command line asks: window or headless, first scene,
// script replay, last-frame screenshot.
#include <functional>

#include "shell/options.h"

namespace engine {
class Runtime;
}

namespace app::shell {

// Returns the process exit code.
int run(const Options& options);
// The same with `afterFrame` called after every frame of a headless run.
int run(const Options& options, std::function<void(engine::Runtime&)> afterFrame);

}  // namespace app::shell
