#pragma once
// Wires the game into the app once at start-up: the board's and the dialogs' component classes,
// the physics layers of the floors, the packaged catalogues, the game entry's hooks and the
// board's services. Call after the framework and the player records are up.

#include <cstdint>
#include <optional>

namespace torqly {

struct GameSetup {
    // Replaces the tick count of the seed step: game k of the run (from 0) gets seed + k.
    std::optional<std::int32_t> seed;
};

void RegisterGameComponents();
// Returns false (with an error line) when the packaged catalogues cannot be loaded.
bool InstallGame(const GameSetup& setup = {});
// Undoes InstallGame's class-wide state (tests).
void ResetGame();

}  // namespace torqly
