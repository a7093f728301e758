#pragma once
// Runs the app as the command line asks: window or headless, first scene,
// script replay, last-frame screenshot.
#include "shell/options.h"

namespace app::shell {

// Returns the process exit code.
int run(const Options& options);

}  // namespace app::shell
