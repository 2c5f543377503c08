#pragma once
// One game's analytics record: counts deaths and clear offers and reports the seven game events
// with the base parameters (game number, mode, top floor) through the analytics sink installed at
// start-up. Created with the game's controller.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace torqly {

class TQAnalytics {
public:
    // Ordered event parameters, as sent.
    using Params = std::vector<std::pair<std::string, std::int32_t>>;
    using Sink = std::function<void(const std::string& name, const Params& params)>;

    // mode: the game's mode as its number (Level 1, Endless 2); the start time is the game clock now.
    explicit TQAnalytics(std::int32_t mode);

    float startTime = 0;       // seconds of game clock
    std::int32_t deadNum = 0;  // relive offers opened in this game
    std::int32_t clearPopNum = 0;

    void LogGameStart();
    void LogGamePause();
    void LogGameDie();
    void LogGameRelive();
    void LogGameClearPopup();
    void LogGameClear();
    void LogGameOver();

    // Where events go (the analytics dispatch); unset: an info log line per event.
    static void SetSink(Sink sink);
    static void ResetSink();

private:
    Params GetBaseParam() const;
    std::int32_t Time() const;
    void Track(const std::string& name, const Params& params) const;
    std::int32_t _mode;
};

}  // namespace torqly
