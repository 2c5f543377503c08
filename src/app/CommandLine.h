#pragma once
// The torqly executable's command line.

#include <optional>
#include <string>
#include <vector>

namespace torqly {

// The bot's tap interval may be from MIN to MAX seconds (a replayed line's too).
constexpr float MIN_TAP_INTERVAL = 0.01f, MAX_TAP_INTERVAL = 60;

struct CommandLine {
    bool headless = false;                   // no window, no sound device, virtual clock
    int frames = 0;                          // stop after this many frames (0: run until quit)
    std::string screenshot;                  // PNG of the last frame, drawn offscreen
    int width = 720, height = 1280;          // screen size in pixels, window or virtual
    std::string dataDir;                     // persistent data folder (default: the XDG data folder)
    std::string deploy;                      // deploy file (default: $TORQLY_DEPLOY, else built-in values)
    bool demo = false;                       // the engine's sample scene instead of the game
    bool levelTest = false;                  // start a level game (the game entry's test path)
    int autoplay = 0;                        // play this many games with the bot, then exit (0: no bot)
    std::optional<int> seed;                 // seed of the run's first game (S, S+1, ...)
    std::string gameLog;                     // the bot's one JSON line per finished game
    float tapInterval = 0.25f;               // the bot's seconds of game time between taps
    bool journey = false;                    // the bot plays the level journey instead of endless games
    std::vector<std::string> bots{"quick"};  // the bots by name (several only with a report)
    bool tutorialDone = false;               // start as a returning player: the tutorial counts as finished
    bool sizeGiven = false;                  // --size was given
    std::string replay;                      // replay the games of this game log
    std::optional<int> replayGame;           // only this game (line) of it, from 0
    std::string report;                      // balancing report folder
    int jobs = 1;                            // processes playing a report's games at once
    int shard = 0, shards = 1;               // play only the games k with k mod shards == shard
    std::string mergeOut;                    // combine the partial reports of mergeDirs into this folder
    std::vector<std::string> mergeDirs;
    bool help = false;
};

// Parses argv; on a bad argument returns nullopt and sets `error`.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

const char* CommandLineHelp();

}  // namespace torqly
