#include "core/Log.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace engine {
namespace {

struct Registry;
Registry& GetRegistry();

struct Registry {
    std::mutex mutex;
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    bool quiet = false;
    // Sink handles end their sink through it; it goes with the registry at exit.
    std::shared_ptr<Registrar> registrar = std::make_shared<FunctionRegistrar>(
        [](int id) {
            Registry& r = GetRegistry();
            std::lock_guard lock(r.mutex);
            r.sinks.erase(id);
        },
        [](int id) {
            Registry& r = GetRegistry();
            std::lock_guard lock(r.mutex);
            return r.sinks.count(id) > 0;
        });
};

Registry& GetRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Exception:
            return "exception";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
    Registry& r = GetRegistry();
    LogEntry entry{level, std::string(message)};
    std::vector<Sink> sinks;
    bool quiet;
    {
        std::lock_guard lock(r.mutex);
        quiet = r.quiet;
        for (auto& [id, sink] : r.sinks)
            sinks.push_back(sink);
    }
    if (!quiet) std::fprintf(stderr, "[%s] %s\n", ToString(level), entry.message.c_str());
    // Sinks run outside the lock so that a sink may log or remove itself.
    for (auto& sink : sinks) {
        // Straight to stderr: logging a sink's failure through the sinks could fail the same way.
        try {
            sink(entry);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "[exception] a log sink threw: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "[exception] a log sink threw a non-standard exception\n");
        }
    }
}

Registration Log::AddSink(Sink sink) {
    Registry& r = GetRegistry();
    std::lock_guard lock(r.mutex);
    int id = r.nextId++;
    r.sinks.emplace(id, std::move(sink));
    return Registration(r.registrar, id);
}

void Log::Prepare() {
    GetRegistry();
}

void Log::SetQuiet(bool quiet) {
    Registry& r = GetRegistry();
    std::lock_guard lock(r.mutex);
    r.quiet = quiet;
}

struct LogCapture::State {
    mutable std::mutex mutex;
    std::vector<LogEntry> entries;
};

LogCapture::LogCapture(bool quiet) : _state(std::make_unique<State>()) {
    {
        // This block must end before AddSink, which locks the same non-recursive mutex. Passing
        // quiet = false leaves a silence set elsewhere in force.
        Registry& r = GetRegistry();
        std::lock_guard lock(r.mutex);
        _wasQuiet = r.quiet;
        if (quiet) r.quiet = true;
    }
    State* state = _state.get();
    _sink = Log::AddSink([state](const LogEntry& e) {
        std::lock_guard lock(state->mutex);
        state->entries.push_back(e);
    });
}

LogCapture::~LogCapture() {
    _sink.Remove();
    // Puts back the flag found at construction, so nested captures must end in reverse order: an
    // inner one that found true leaves stderr quiet for the outer.
    Log::SetQuiet(_wasQuiet);
}

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(_state->mutex);
    return _state->entries;
}

bool LogCapture::Contains(std::string_view text) const {
    // Takes no lock here, because CountContaining locks the same mutex.
    return CountContaining(text) > 0;
}

int LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(_state->mutex);
    int n = 0;
    for (auto& e : _state->entries)
        n += e.level == level;
    return n;
}

// Counts lines, not occurrences: "a a" searched for "a" adds 1. An empty text matches every line.
int LogCapture::CountContaining(std::string_view text) const {
    std::lock_guard lock(_state->mutex);
    int n = 0;
    for (auto& e : _state->entries)
        n += e.message.find(text) != std::string::npos;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(_state->mutex);
    _state->entries.clear();
}

}  // namespace engine
