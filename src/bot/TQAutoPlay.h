#pragma once
// The autoplay bot: plays games through the real pointer path (a tap at a screw's screen point),
// one tap every `tapInterval` seconds of game time. It prefers a free screw whose colour a box in
// the row can take, else any free screw; ties go to the highest floor, then left to right, then
// top to bottom. It presses the loading screen's start button when one shows; in the tutorial it
// taps the guide screw and then the overlay. It takes a relive or a clear when offered and a
// rewarded ad is ready, closes the game-over dialog, and stops the app after `games` finished games,
// once the last game's end dialog has opened (its best score stored and its end reported).
//
// Summary (Summary()): {"games", "meanScore", "bestScore", "taps", "relives", "errors"}; with a
// game log file, one JSON line per finished game (see README).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardView.h"
#include "core/Registration.h"

namespace engine {
class Engine;
class Node;
}  // namespace engine

namespace torqly {

class TQAutoPlay {
public:
    struct Options {
        int games = 1;
        float tapInterval = 0.25f;  // seconds of game time
        std::string gameLog;        // file for one JSON line per game; empty: none
    };

    // Starts counting error lines and opens the game log; logError() says why a log cannot be written.
    explicit TQAutoPlay(Options options);
    ~TQAutoPlay();
    TQAutoPlay(const TQAutoPlay&) = delete;
    TQAutoPlay& operator=(const TQAutoPlay&) = delete;

    // Hooks the bot into the engine's frame (Update phase).
    void Attach(engine::Engine& eng);
    // One step of the bot (the Update hook).
    void Step();
    bool isDone() const { return _done; }
    int finishedGames() const { return _finished; }
    std::string Summary() const;
    // Empty while the game log can be written (or there is none).
    const std::string& logError() const { return _logError; }

    // The screw the bot would tap now, if any.
    static std::optional<BoardView::Screw> ChooseScrew();

private:
    struct GameRecord;
    void BeginGame();
    void EndGame(const char* result);
    bool TapButton(const char* dialog, const char* childPath);
    // The tutorial: its screw at the first step, the overlay at the later ones.
    bool StepGuide();
    Options _options;
    std::unique_ptr<GameRecord> _game;
    void WriteLogLine(const std::string& line);
    int _log = -1;  // the game log's descriptor
    std::string _logError;
    engine::Engine* _engine = nullptr;
    engine::Registration _hook;  // the bot's step each frame
    engine::Registration _sink;  // counts error lines
    std::uint32_t _gameSerial = 0;
    double _nextAction = 0;
    int _finished = 0;
    long long _scoreSum = 0;
    int _bestScore = 0;
    int _taps = 0;
    int _relives = 0;
    int _errors = 0;
    bool _done = false;
    bool _closingAd = false;
    bool _ending = false;  // the last game is over: waiting for its end dialog to open  // the ad card's
                           // close was tapped; it leaves within a frame or two
};

}  // namespace torqly
