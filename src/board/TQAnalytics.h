#pragma once
// One game's analytics record: counts deaths and clear offers and reports the seven game events
// with the base parameters (game number, mode, top floor) through the analytics sink installed at
// start-up. Created with the game's controller.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace torqly {

class TQAnalytics {
public:
    // Ordered event parameters, as sent. Keys are the events' literal names; the room is fixed,
    // so an event is put together without the heap.
    class Params {
    public:
        using Entry = std::pair<std::string_view, std::int32_t>;
        static constexpr std::size_t CAPACITY = 8;

        // Throws std::length_error past CAPACITY.
        void emplace_back(std::string_view key, std::int32_t value);
        const Entry* begin() const { return _entries.data(); }
        const Entry* end() const { return _entries.data() + _size; }
        std::size_t size() const { return _size; }

    private:
        std::array<Entry, CAPACITY> _entries{};
        std::size_t _size = 0;
    };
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
