#include "app/CommandLine.h"

#include "bot/TQAutoPlay.h"

#include <charconv>
#include <limits>

namespace torqly {
namespace {

// Succeeds only if the whole text is a number that fits an int: "12" passes, while "12x", "+5", "
// 5" and the empty string fail. After "12x" out already holds 12, so callers must go by the
// result.
bool ParseInt(const std::string& text, int& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

bool ParseSize(const std::string& text, int& w, int& h) {
    // Splits at the first 'x': "720x1280" gives 720 and 1280, while "720x1280x2" fails because
    // "1280x2" is not a number. Both limits, 64 and 8192, are allowed. The outputs may be written
    // even when the result is false.
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    return ParseInt(text.substr(0, x), w) && ParseInt(text.substr(x + 1), h) && w >= 64 && h >= 64 &&
           w <= 8192 && h <= 8192;
}

}  // namespace

const char* CommandLineHelp() {
    return "usage: torqly [options]\n"
           "  --headless         run without a window or sound device, on a virtual clock\n"
           "  --frames N         stop after N frames\n"
           "  --screenshot PATH  write a PNG of the last frame (drawn offscreen; needs no display)\n"
           "  --size WxH         screen size in pixels (default 720x1280)\n"
           "  --data-dir DIR     persistent data folder (default: $XDG_DATA_HOME/Torqly)\n"
           "  --deploy FILE      deployment configuration (JSON; default: $TORQLY_DEPLOY, else built-in\n"
           "                     offline values; TORQLY_<NAME> overrides one value)\n"
           "  --demo             open the engine's sample scene instead of the game\n"
           "  --level-test       start a level game (level 1) instead of an endless game\n"
           "  --autoplay N       let the bot play N games through the pointer path, then exit 0\n"
           "                     printing one JSON line: {\"games\", \"meanScore\", \"bestScore\",\n"
           "                     \"taps\", \"relives\", \"errors\"}\n"
           "  --seed S           seeds instead of the clock: game k of the run gets S + k\n"
           "                     (a tutorial game keeps seed 0)\n"
           "  --game-log FILE    with --autoplay or --replay: one JSON line per finished game (its\n"
           "                     outcome, taps as [frame, x, y] in canvas units, and what a replay\n"
           "                     needs); a log that cannot be written is refused with status 2\n"
           "  --tap-interval S   with --autoplay: seconds of game time between taps (default 0.25)\n"
           "  --journey          with --autoplay: play the level journey: a returning player's games\n"
           "                     start from the loading screen's level button and the end-of-game\n"
           "                     dialogs' buttons (next level, or the same level again)\n"
           "  --bot NAME         with --autoplay: quick (default: taps as soon as it may) or patient\n"
           "                     (when no free screw fits a box, waits up to 1.2 s while a pane\n"
           "                     without screws is still falling); with --report a list: quick,patient\n"
           "  --tutorial-done    start as a returning player (the tutorial counts as finished)\n"
           "  --replay FILE      replay the games of a game log (each from its own line, in a fresh\n"
           "                     temporary data folder unless --data-dir is given, at the logged size\n"
           "                     unless --size is given; in a window at real speed without --headless);\n"
           "                     --game-log writes the replayed lines. A line that is not valid or of\n"
           "                     another version or catalogue is refused with status 2\n"
           "  --game K           with --replay: only game K (the K-th line, from 0)\n"
           "  --report DIR       with --headless --autoplay N: a balancing report of N games in DIR\n"
           "                     (report.json, index.html, games.jsonl); game k gets seed S + k\n"
           "                     (S defaults to 1), each game in a process of its own\n"
           "  --jobs J           with --report: games played by J processes at once (default 1)\n"
           "  --shard I/N        with --report: only the games k with k mod N = I (a partial report)\n"
           "  --merge-reports OUT DIR...\n"
           "                     combine partial reports (shards) into the report one run would write\n"
           "  --help             show this text\n"
           "The README describes the game-log line, replays, reports, and spreading shards over\n"
           "machines (GNU parallel --sshlogin, or a batch scheduler's array jobs).\n"
           "SIGTERM and SIGINT (Ctrl-C) quit like closing the window: the records are saved first.\n";
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* flag) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = std::string(flag) + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        // A value naming a file or folder: it may not be empty.
        auto path = [&](const char* flag, const char* what) -> const std::string* {
            const std::string* v = value(flag);
            if (v && v->empty()) {
                error = std::string(flag) + " needs " + what;
                return nullptr;
            }
            return v;
        };
        // A whole number from min to max.
        auto number = [&](const char* flag, int& out, int min, int max, const char* what) {
            const std::string* v = value(flag);
            if (!v) return false;
            if (!ParseInt(*v, out) || out < min || out > max) {
                error = std::string(flag) + " needs " + what + ", not '" + *v + "'";
                return false;
            }
            return true;
        };
        constexpr int ANY = std::numeric_limits<int>::max();
        if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--demo") {
            cl.demo = true;
        } else if (a == "--level-test") {
            cl.levelTest = true;
        } else if (a == "--journey") {
            cl.journey = true;
        } else if (a == "--autoplay") {
            if (!number("--autoplay", cl.autoplay, 1, ANY, "a positive number")) return std::nullopt;
        } else if (a == "--seed") {
            int seed = 0;
            if (!number("--seed", seed, std::numeric_limits<int>::min(), ANY, "a whole number"))
                return std::nullopt;
            cl.seed = seed;
        } else if (a == "--game-log") {
            const std::string* v = value("--game-log");
            if (!v) return std::nullopt;
            cl.gameLog = *v;
        } else if (a == "--tap-interval") {
            const std::string* v = value("--tap-interval");
            if (!v) return std::nullopt;
            float t = 0;
            auto [ptr, ec] = std::from_chars(v->data(), v->data() + v->size(), t);
            if (ec != std::errc() || ptr != v->data() + v->size() ||
                !(t >= MIN_TAP_INTERVAL && t <= MAX_TAP_INTERVAL)) {
                error = "--tap-interval needs seconds between 0.01 and 60, not '" + *v + "'";
                return std::nullopt;
            }
            cl.tapInterval = t;
        } else if (a == "--bot") {
            const std::string* v = value("--bot");
            if (!v) return std::nullopt;
            cl.bots.clear();
            std::size_t start = 0;
            while (true) {
                std::size_t comma = v->find(',', start);
                std::string name =
                    v->substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                if (!TQAutoPlay::BotByName(name)) {
                    error = "--bot names quick or patient, not '" + name + "'";
                    return std::nullopt;
                }
                for (const std::string& b : cl.bots)
                    if (b == name) {
                        error = "--bot names '" + name + "' twice";
                        return std::nullopt;
                    }
                cl.bots.push_back(name);
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else if (a == "--tutorial-done") {
            cl.tutorialDone = true;
        } else if (a == "--replay") {
            const std::string* v = path("--replay", "a game log file");
            if (!v) return std::nullopt;
            cl.replay = *v;
        } else if (a == "--game") {
            int k = 0;
            if (!number("--game", k, 0, ANY, "a game number from 0")) return std::nullopt;
            cl.replayGame = k;
        } else if (a == "--report") {
            const std::string* v = path("--report", "a folder path");
            if (!v) return std::nullopt;
            cl.report = *v;
        } else if (a == "--jobs") {
            if (!number("--jobs", cl.jobs, 1, 256, "a number from 1 to 256")) return std::nullopt;
        } else if (a == "--shard") {
            const std::string* v = value("--shard");
            if (!v) return std::nullopt;
            auto slash = v->find('/');
            if (slash == std::string::npos || !ParseInt(v->substr(0, slash), cl.shard) ||
                !ParseInt(v->substr(slash + 1), cl.shards) || cl.shards < 1 || cl.shard < 0 ||
                cl.shard >= cl.shards) {
                error = "--shard needs I/N with 0 <= I < N, not '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--merge-reports") {
            const std::string* v = value("--merge-reports");
            if (!v) return std::nullopt;
            cl.mergeOut = *v;
            while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0)
                cl.mergeDirs.push_back(args[++i]);
            if (cl.mergeOut.empty() || cl.mergeDirs.empty()) {
                error = "--merge-reports needs an output folder and at least one report folder";
                return std::nullopt;
            }
        } else if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--frames") {
            if (!number("--frames", cl.frames, 1, ANY, "a positive number")) return std::nullopt;
        } else if (a == "--screenshot") {
            const std::string* v = path("--screenshot", "a file path");
            if (!v) return std::nullopt;
            cl.screenshot = *v;
        } else if (a == "--size") {
            const std::string* v = value("--size");
            if (!v) return std::nullopt;
            if (!ParseSize(*v, cl.width, cl.height)) {
                error = "--size needs WxH between 64 and 8192, not '" + *v + "'";
                return std::nullopt;
            }
            cl.sizeGiven = true;
        } else if (a == "--deploy") {
            const std::string* v = value("--deploy");
            if (!v) return std::nullopt;
            cl.deploy = *v;
        } else if (a == "--data-dir") {
            const std::string* v = path("--data-dir", "a folder path");
            if (!v) return std::nullopt;
            cl.dataDir = *v;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    // Flags that only mean something together.
    if (cl.bots.size() > 1 && cl.report.empty()) error = "--bot with several names needs --report";
    if ((cl.jobs != 1 || cl.shards != 1) && cl.report.empty()) error = "--jobs and --shard need --report";
    if (!cl.report.empty() && (cl.autoplay < 1 || !cl.headless))
        error = "--report needs --headless --autoplay N";
    if (cl.replayGame && cl.replay.empty()) error = "--game needs --replay";
    if (cl.journey && cl.autoplay == 0) error = "--journey needs --autoplay";
    if (cl.journey && !cl.report.empty()) error = "--journey and --report exclude each other";
    if (!cl.replay.empty() && cl.autoplay > 0) error = "--replay and --autoplay exclude each other";
    if (!error.empty()) return std::nullopt;
    return cl;
}

}  // namespace torqly
