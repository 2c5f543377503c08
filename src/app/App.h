#pragma once
// Picks the backends for the command line (window or offscreen or none, real or virtual clock,
// sound device or silence), opens the first scene and runs the loop. Returns the exit code.

#include "app/CommandLine.h"

namespace torqly {

struct ReplayGame;

// The command line's tool (merge of reports, replay, balancing report) or the game.
int RunApp(const CommandLine& commandLine);
// One process of the game; with `replay`, that logged game played again from its taps.
int RunGame(const CommandLine& commandLine, const ReplayGame* replay);

}  // namespace torqly
