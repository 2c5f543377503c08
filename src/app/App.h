#pragma once
// Picks the backends for the command line (window or offscreen or none, real or virtual clock,
// sound device or silence), opens the first scene and runs the loop. Returns the exit code.

#include "app/CommandLine.h"

namespace torqly {

int RunApp(const CommandLine& commandLine);

}  // namespace torqly
