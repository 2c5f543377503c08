#include "app/Replay.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/SelfProcess.h"
#include "bot/GameLog.h"
#include "core/TempFolder.h"

namespace torqly {
namespace {

namespace fs = std::filesystem;

int ReplayOne(const CommandLine& cl, const ReplayGame& game, const std::string& label) {
    CommandLine c = cl;
    c.seed = game.seed;
    c.tutorialDone = game.guide;
    // A journey game starts from the level button; the level test from the start button.
    c.levelTest = game.level && !game.journey;
    c.journey = game.journey;
    // The start button is pressed again at the bot's pace when a press came too early.
    double interval = game.line.value("tapInterval", 0.25);
    if (interval >= MIN_TAP_INTERVAL && interval <= MAX_TAP_INTERVAL)
        c.tapInterval = static_cast<float>(interval);
    if (!cl.sizeGiven) {
        c.width = game.width;
        c.height = game.height;
    }
    std::string logged = game.line.value("layout", ScreenLayout(game.width, game.height));
    std::string now = ScreenLayout(c.width, c.height);
    if (now != logged)
        std::fprintf(stderr,
                     "torqly: %s was played at %dx%d (%s layout); %dx%d takes the %s layout, which deals "
                     "another game\n",
                     label.c_str(), game.width, game.height, logged.c_str(), c.width, c.height, now.c_str());
    std::string temp;
    if (cl.dataDir.empty()) {
        temp = engine::MakeTempFolder("torqly-replay-").string();
        if (temp.empty()) {
            std::fprintf(stderr, "torqly: cannot make a temporary data folder\n");
            return 1;
        }
        c.dataDir = temp;
    }
    int rc = RunGame(c, &game);
    if (!temp.empty()) {
        std::error_code ec;
        fs::remove_all(temp, ec);
    }
    return rc;
}

}  // namespace

int RunReplay(const CommandLine& cl) {
    std::ifstream in(cl.replay, std::ios::binary);
    if (!in || fs::is_directory(cl.replay)) {
        std::fprintf(stderr, "torqly: cannot read the game log '%s'\n", cl.replay.c_str());
        return 2;
    }
    std::vector<std::string> lines;
    for (std::string text; std::getline(in, text);)
        if (!text.empty()) lines.push_back(std::move(text));
    if (lines.empty() || (cl.replayGame && static_cast<std::size_t>(*cl.replayGame) >= lines.size())) {
        std::fprintf(stderr, "torqly: %s holds %zu game(s)%s\n", cl.replay.c_str(), lines.size(),
                     cl.replayGame ? (", no game " + std::to_string(*cl.replayGame)).c_str() : "");
        return 2;
    }
    std::vector<std::size_t> chosen;
    if (cl.replayGame) {
        chosen.push_back(static_cast<std::size_t>(*cl.replayGame));
    } else {
        for (std::size_t k = 0; k < lines.size(); ++k)
            chosen.push_back(k);
    }
    // Every chosen line is checked before the first one plays.
    std::vector<ReplayGame> games;
    for (std::size_t k : chosen) {
        std::string error;
        std::optional<ReplayGame> g = ParseReplayLine(lines[k], error);
        if (!g) {
            std::fprintf(stderr, "torqly: %s, game %zu: the line is refused: %s\n", cl.replay.c_str(), k,
                         error.c_str());
            return 2;
        }
        games.push_back(std::move(*g));
    }
    if (games.size() == 1) return ReplayOne(cl, games.front(), "game " + std::to_string(chosen.front()));

    // Several games: each in a fresh process, one after the other; their lines are collected in order.
    std::string temp = engine::MakeTempFolder("torqly-replays-").string();
    if (temp.empty()) {
        std::fprintf(stderr, "torqly: cannot make a temporary folder\n");
        return 1;
    }
    int rc = 0;
    std::ofstream log;
    if (!cl.gameLog.empty()) {
        log.open(cl.gameLog, std::ios::binary | std::ios::trunc);
        if (!log) {
            std::fprintf(stderr, "torqly: cannot write the game log '%s'\n", cl.gameLog.c_str());
            fs::remove_all(temp);
            return 2;
        }
    }
    for (std::size_t k : chosen) {
        std::vector<std::string> args{"--replay", cl.replay, "--game", std::to_string(k)};
        if (cl.headless) args.push_back("--headless");
        if (cl.sizeGiven)
            args.insert(args.end(), {"--size", std::to_string(cl.width) + "x" + std::to_string(cl.height)});
        if (cl.frames > 0) args.insert(args.end(), {"--frames", std::to_string(cl.frames)});
        if (!cl.screenshot.empty()) args.insert(args.end(), {"--screenshot", cl.screenshot});
        if (!cl.deploy.empty()) args.insert(args.end(), {"--deploy", cl.deploy});
        if (!cl.dataDir.empty())
            args.insert(args.end(), {"--data-dir", (fs::path(cl.dataDir) / std::to_string(k)).string()});
        std::string part = (fs::path(temp) / (std::to_string(k) + ".jsonl")).string();
        if (!cl.gameLog.empty()) args.insert(args.end(), {"--game-log", part});
        std::string error;
        pid_t pid = SpawnSelf(args, "", "", error);
        int status = pid < 0 ? 1 : WaitSelf(pid);
        if (pid < 0) std::fprintf(stderr, "torqly: cannot start a replay: %s\n", error.c_str());
        if (status != 0 && rc == 0) rc = status;
        std::error_code ec;
        if (log && fs::file_size(part, ec) > 0 && !ec) {
            std::ifstream partIn(part, std::ios::binary);
            log << partIn.rdbuf();
        }
    }
    if (log) {
        log.flush();
        if (!log) {
            std::fprintf(stderr, "torqly: cannot write the game log '%s'\n", cl.gameLog.c_str());
            rc = rc ? rc : 1;
        }
    }
    std::error_code ec;
    fs::remove_all(temp, ec);
    return rc;
}

}  // namespace torqly
