#pragma once
// The autoplay bot: plays games through the real pointer path (a tap at a screw's screen point),
// one tap every `tapInterval` seconds of game time. It prefers a free screw whose colour a box in
// the row can take, else any free screw; ties go to the highest floor, then left to right, then
// top to bottom. It presses the loading screen's start button when one shows; in the tutorial it
// taps the guide screw and then the overlay. It takes a relive or a clear when offered and a
// rewarded ad is ready, closes the game-over dialog, and stops the app after `games` finished games,
// once the last game's end dialog has opened (its best score stored and its end reported).
//
// Two bots choose alike: `quick` taps as soon as its interval allows; `patient`, when no free screw
// fits a box, waits up to PATIENCE seconds while a pane without screws is still falling, since it may
// uncover one that fits. A replay plays a logged game's taps at their frames instead of choosing.
// With `journey` the bot plays the level journey: a returning player's first game starts from the
// loading screen's level button, and the end-of-game dialogs' buttons lead on (the next level, or the
// same one again).
//
// Summary (Summary()): {"games", "meanScore", "bestScore", "taps", "relives", "errors"}; with a
// game log file, one JSON line per finished game (bot/GameLog.h, README).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/BoardView.h"
#include "bot/GameLog.h"
#include "core/Registration.h"

namespace engine {
class Engine;
class Node;
}  // namespace engine

namespace torqly {

class LoadingDialog;

class TQAutoPlay {
public:
    enum class Bot { Quick, Patient };
    static constexpr float PATIENCE = 1.2f;  // seconds of game time

    struct Options {
        int games = 1;
        float tapInterval = 0.25f;  // seconds of game time
        std::string gameLog;        // file for one JSON line per game; empty: none
        Bot bot = Bot::Quick;
        bool journey = false;                // start from the loading screen's level button
        const ReplayGame* replay = nullptr;  // play this game's taps (one game) instead of choosing
    };

    static std::optional<Bot> BotByName(std::string_view name);
    static const char* BotName(Bot bot);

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
    // Why a replay was stopped before it played (the catalogues differ); empty otherwise.
    const std::string& replayError() const { return _replayError; }

    // The screw the bot would tap now, if any.
    static std::optional<BoardView::Screw> ChooseScrew();

private:
    struct GameRecord;
    // What a choice and a replayed tap look at, kept between calls.
    struct Buffers;
    static Buffers& Scratch();
    void BeginGame();
    void EndGame(const char* result);
    bool TapButton(const char* dialog, const char* childPath);
    // Every tap of the bot: through the pointer path, and into the game's input.
    void Tap(const engine::Node& node);
    // A tap on a screw: counted for the run and its game.
    void CountScrewTap();
    void StepReplay();
    // The tutorial: its screw at the first step, the overlay at the later ones.
    bool StepGuide();
    // The loading screen's button that starts the run: the level button on the journey.
    const std::string& StartButton(const LoadingDialog& loading) const;
    Options _options;
    std::unique_ptr<GameRecord> _game;
    void WriteLogLine(const std::string& line);
    int _log = -1;  // the game log's descriptor
    std::string _logError;
    std::string _replayError;
    double _waitSince = -1;  // the patient bot began waiting then
    engine::Engine* _engine = nullptr;
    engine::Registration _hook;       // the bot's step each frame
    engine::Registration _sink;       // counts error lines
    engine::Registration _fixedHook;  // counts fixed steps
    // Time not yet taken by fixed steps: which frames step the physics from here on.
    double FixedPhase() const;
    long long _fixedSteps = 0;
    int _phaseWait = 0;
    std::uint32_t _gameSerial = 0;
    double _nextAction = 0;
    int _finished = 0;
    long long _scoreSum = 0;
    int _bestScore = 0;
    int _taps = 0;
    int _relives = 0;
    int _errors = 0;
    bool _done = false;
    bool _closingAd = false;  // the ad card's close was tapped; it leaves within a frame or two
    bool _ending = false;     // the last game is over: waiting for its end dialog to open
};

}  // namespace torqly
