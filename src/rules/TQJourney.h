#pragma once
// The level journey: the catalogue's levels played in order beside the endless game. Progress lives
// in the player's LevelInfo record (the highest level won, the level being played). The journey's
// games start through TQEnter::StartLevel; a won journey game leads to the next level, a lost one
// offers its level again. Main thread only.

#include <cstdint>

namespace torqly {

class TQJourney {
public:
    // Checks the record against the loaded level catalogue: a level id past its last level (or below
    // 0) is refused as an unreadable record is (logged, its text kept aside, a fresh record). Call
    // once the catalogues are in place. False when the record was refused.
    static bool CheckRecord();
    // The first catalogue level after the highest one won; the last level once all are won; 0 with an
    // empty catalogue.
    static std::int32_t NextLevel();
    // Stores levelId as the level being played and starts it. Raises what TQEnter::StartLevel raises.
    static void Start(std::int32_t levelId);
    // Start(NextLevel()).
    static void StartNext();
    // A game again: the journey level levelId (Start), or the next endless game when it is 0.
    static void StartAgain(std::int32_t levelId);
    // The level of the current game when the journey started it; 0 for endless games and the level test.
    static std::int32_t CurrentLevel();
    // The current journey game is won: its level becomes the highest won (never lowered), saved and made
    // durable at once. Nothing for other games. Returns the level recorded, or 0.
    static std::int32_t OnWon();
    // Forgets which game is the journey's; for tests.
    static void Reset();
};

}  // namespace torqly
