#pragma once
// The engine log: four levels to stderr, and a capturing sink so tests can assert exact lines.
// Thread-safe: any thread may log.

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Registration.h"

namespace engine {

enum class LogLevel {
    Info,       // progress worth seeing in a normal run
    Warning,    // something odd that the caller recovered from
    Error,      // a failure that lost a result (missing asset, failed save)
    Exception,  // an exception caught at a boundary
};

struct LogEntry {
    LogLevel level;
    std::string message;
};

class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Exception(std::string_view message) { Write(LogLevel::Exception, message); }
    static void Write(LogLevel level, std::string_view message);

    // Adds a sink beside stderr, until the returned handle ends it. Each sink runs under its own
    // guard: one that throws is reported on stderr and never keeps a line from the others.
    static Registration AddSink(Sink sink);
    // Sets up the log's state now, so that a class-wide object made after this call is torn down
    // before the log at exit and may still log while it goes.
    static void Prepare();
    // Silences stderr (tests that provoke errors on purpose keep their output readable).
    static void SetQuiet(bool quiet);

    // Runs fn as one entry of a callback list, hook or queue: what it throws goes no further and is
    // logged as an Exception line, "<who> threw: <what>" or "<who> threw a non-standard exception".
    // `who` is text, or a callable that makes it only when something was thrown (a per-frame caller
    // builds no string). True when fn returned normally.
    template <class Who, class Fn>
    static bool Guarded(Who&& who, Fn&& fn) {
        try {
            std::forward<Fn>(fn)();
            return true;
        } catch (const std::exception& e) {
            Exception(Label(who) + " threw: " + e.what());
        } catch (...) {
            Exception(Label(who) + " threw a non-standard exception");
        }
        return false;
    }

private:
    template <class Who>
    static std::string Label(Who& who) {
        if constexpr (std::is_invocable_v<Who&>)
            return std::string(who());
        else
            return std::string(who);
    }
};

// Collects every line logged while it lives. Use in tests: LogCapture log; ...;
// EXPECT_TRUE(log.Contains(...)).
class LogCapture {
public:
    explicit LogCapture(bool quiet = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    // True when some line at any level contains the text.
    bool Contains(std::string_view text) const;
    // Number of lines at the level.
    int Count(LogLevel level) const;
    int CountContaining(std::string_view text) const;
    void Clear();

private:
    struct State;
    std::unique_ptr<State> _state;  // pimpl keeps <mutex> out of this header
    Registration _sink;
    bool _wasQuiet;
};

const char* ToString(LogLevel level);

}  // namespace engine
