#include "app/CommandLine.h"

#include <charconv>

namespace torqly {
namespace {

bool ParseInt(const std::string& text, int& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

bool ParseSize(const std::string& text, int& w, int& h) {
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
           "  --game-log FILE    with --autoplay: one JSON line per finished game\n"
           "  --tap-interval S   with --autoplay: seconds of game time between taps (default 0.25)\n"
           "  --journey          with --autoplay: play the level journey: a returning player's games\n"
           "                     start from the loading screen's level button and the end-of-game\n"
           "                     dialogs' buttons (next level, or the same level again)\n"
           "  --help             show this text\n"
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
        if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--demo") {
            cl.demo = true;
        } else if (a == "--level-test") {
            cl.levelTest = true;
        } else if (a == "--journey") {
            cl.journey = true;
        } else if (a == "--autoplay") {
            const std::string* v = value("--autoplay");
            if (!v) return std::nullopt;
            if (!ParseInt(*v, cl.autoplay) || cl.autoplay < 1) {
                error = "--autoplay needs a positive number, not '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            const std::string* v = value("--seed");
            if (!v) return std::nullopt;
            int seed = 0;
            if (!ParseInt(*v, seed)) {
                error = "--seed needs a whole number, not '" + *v + "'";
                return std::nullopt;
            }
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
            if (ec != std::errc() || ptr != v->data() + v->size() || !(t >= 0.01f && t <= 60)) {
                error = "--tap-interval needs seconds between 0.01 and 60, not '" + *v + "'";
                return std::nullopt;
            }
            cl.tapInterval = t;
        } else if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--frames") {
            const std::string* v = value("--frames");
            if (!v) return std::nullopt;
            if (!ParseInt(*v, cl.frames) || cl.frames < 1) {
                error = "--frames needs a positive number, not '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--screenshot") {
            const std::string* v = value("--screenshot");
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = "--screenshot needs a file path";
                return std::nullopt;
            }
            cl.screenshot = *v;
        } else if (a == "--size") {
            const std::string* v = value("--size");
            if (!v) return std::nullopt;
            if (!ParseSize(*v, cl.width, cl.height)) {
                error = "--size needs WxH between 64 and 8192, not '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--deploy") {
            const std::string* v = value("--deploy");
            if (!v) return std::nullopt;
            cl.deploy = *v;
        } else if (a == "--data-dir") {
            const std::string* v = value("--data-dir");
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = "--data-dir needs a folder path";
                return std::nullopt;
            }
            cl.dataDir = *v;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    if (cl.journey && cl.autoplay == 0) {
        error = "--journey needs --autoplay";
        return std::nullopt;
    }
    return cl;
}

}  // namespace torqly
