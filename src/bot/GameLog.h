#pragma once
// The bot's game log: one JSON line per finished game. Besides the game's outcome a line carries
// everything a replay needs to play the same game again: the seed and mode, whether the tutorial
// ran, the screen size and its layout, the desktop ad settings (with their seed), the interstitial
// counter at the start, the versions of the app, the line format and the catalogues, and every tap
// as [frame since the game began, x, y] in the game's canvas units. See the README.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace torqly {

// Lines written before the input was logged carry no "version"; version 2 lines come from builds
// whose later games still carried the earlier ones' physics and placements, so they replay otherwise.
constexpr int GAME_LOG_VERSION = 3;

struct LoggedTap {
    int frame = 0;  // frames since the game began
    double x = 0, y = 0;
};

// A line checked for replay.
struct ReplayGame {
    nlohmann::ordered_json line;
    int game = 0;
    std::int32_t seed = 0;
    bool level = false;
    std::int32_t levelId = 0;  // a level game's level ("level"); 0 when the line names none
    bool journey = false;      // the journey started it (the level button), not the level test
    bool guide = false;        // the tutorial had been finished before this game
    int width = 0, height = 0;
    std::int32_t adCount = 1;
    nlohmann::json ads;  // the "desktopAds" settings
    std::string catalog;
    std::vector<LoggedTap> input;
    std::optional<double> phase;  // the engine's time left to fixed steps as the game began
};

// "pad" for a screen wider than 1:1.7 (the game area is scaled down), else "phone".
std::string ScreenLayout(int width, int height);
// A fingerprint of the floor and level catalogues in use.
std::string CatalogFingerprint();
// Checks one line for replay; on a fault returns nothing and says what is wrong in `error`.
std::optional<ReplayGame> ParseReplayLine(std::string_view text, std::string& error);

}  // namespace torqly
