#pragma once
// A fixed time zone and a settable wall clock for notification tests, and a display that records
// what it shows and closes.

#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/notify/DesktopNotificationService.h"
#include "support/TimeZone.h"

namespace notifytest {

using platform::WallClock;

using testsupport::ScopedTimeZone;

// The moment the clock of `zone` reads the given local time ("2026-03-28 19:59:00").
inline WallClock::time_point Local(const char* zone, const std::string& text) {
    ScopedTimeZone tz(zone);
    std::tm t{};
    ::strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &t);
    t.tm_isdst = -1;
    return WallClock::from_time_t(::mktime(&t));
}

// "2026-03-28 19:00:00Z" for a moment, for messages.
inline std::string Utc(WallClock::time_point p) {
    std::time_t s = WallClock::to_time_t(p);
    std::tm t{};
    ::gmtime_r(&s, &t);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%SZ", &t);
    return text;
}

struct DisplayLog {
    std::vector<std::string> shown;  // texts
    std::vector<std::uint32_t> closed;
    bool available = true;
    std::string session = "boot-1";
    std::uint32_t nextId = 100;
};

class RecordingDisplay final : public platform::DesktopNotificationService::Display {
public:
    explicit RecordingDisplay(DisplayLog& log) : _log(log) {}
    bool Available() override { return _log.available; }
    std::optional<std::uint32_t> Show(const platform::Notification& n) override {
        if (!_log.available) return std::nullopt;
        _log.shown.push_back(n.text);
        return _log.nextId++;
    }
    void Close(std::uint32_t id) override { _log.closed.push_back(id); }
    std::string Session() override { return _log.session; }

private:
    DisplayLog& _log;
};

}  // namespace notifytest
