#include "framework/net/NetTimeUtil.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

#include "core/Log.h"
#include "engine/Time.h"
#include "engine/net/HttpClient.h"
#include "framework/net/DateUtil.h"

namespace quorin {
namespace {

// netTime, timestamp and realtimeSinceGetNetTime describe the same moment and must change
// together, or Now and timestamp drift apart.
struct NetTimeState {
    bool isInited = false;
    bool isUseLocalTime = false;
    // False until a base was taken from a source, SetNetTime or the device clock.
    bool hasBase = false;
    DateTime netTime = DateUtil::DefaultUTC;
    std::int64_t timestamp = DateUtil::GetTimestamp(DateUtil::DefaultUTC);
    // Read when the state is made, so before a base is taken the clock runs from 1970 plus the
    // seconds since then.
    double realtimeSinceGetNetTime = engine::Time::realtimeSinceStartup();  // s
};

// Held by pointer so that ResetForTests can drop the whole state and State can build a new one.
std::unique_ptr<NetTimeState>& StatePtr() {
    static std::unique_ptr<NetTimeState> state;
    return state;
}

NetTimeState& State() {
    auto& state = StatePtr();
    if (!state) state = std::make_unique<NetTimeState>();
    return *state;
}

// Every request of this class goes through here.
void Get(const std::string& url, std::function<void(const engine::HttpResponse&)> onDone) {
    engine::HttpClient::Default().Get(url, std::move(onDone), NetTimeUtil::TIMEOUT);
}

// Leaves isInited to the caller. A local netTime makes timestamp a local wall-clock count.
void TakeBase(DateTime netTime) {
    NetTimeState& s = State();
    s.netTime = netTime;
    s.timestamp = DateUtil::GetTimestamp(netTime);
    s.realtimeSinceGetNetTime = engine::Time::realtimeSinceStartup();
    s.hasBase = true;
}

void Finish(std::function<void(bool)>& onFinish, bool ok) {
    // Moved out and cleared before the call, so the callback runs at most once even if it leads
    // back here. Its exceptions are logged and go no further.
    auto callback = std::move(onFinish);
    onFinish = nullptr;
    if (!callback) return;
    try {
        callback(ok);
    } catch (const std::exception& e) {
        engine::Log::Exception(std::string("[NetTimeUtil] onFinish: ") + e.what());
    } catch (...) {
        engine::Log::Exception("[NetTimeUtil] onFinish: unknown exception");
    }
}

// The base moved on by seconds, held at the calendar's ends rather than thrown past them.
DateTime Later(DateTime base, double seconds) {
    try {
        return base.AddSeconds(seconds);
    } catch (const std::out_of_range&) {
        return DateTime(seconds > 0 ? DateTime::MAX_TICKS : DateTime::MIN_TICKS, base.kind());
    }
}

// The answer's "Date" as local time; nothing when it has none, it does not read, or the calendar cannot
// hold it in this time zone (the last hours of 9999 east of universal time, the first of 0001 west of it).
std::optional<DateTime> LocalDate(const engine::HttpResponse& response,
                                  const std::optional<std::string>& gmt) {
    if (!response.error.empty() || !gmt || gmt->empty()) return std::nullopt;
    std::optional<DateTime> date = DateUtil::ParseHttpDate(*gmt);
    if (!date) return std::nullopt;
    try {
        return date->ToLocalTime();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Shortest text that reads back as the same double.
std::string Number(double value) {
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, ec == std::errc() ? end : text);
}

}  // namespace

bool NetTimeUtil::isInited() {
    return State().isInited;
}

bool NetTimeUtil::isUseLocalTime() {
    return State().isUseLocalTime;
}

// Changes which clock is read; the stored base is kept and serves again once the flag is off.
void NetTimeUtil::SetUseLocalTime(bool useLocalTime) {
    State().isUseLocalTime = useLocalTime;
}

void NetTimeUtil::SetNetTime(std::int64_t timestamp) {
    NetTimeState& s = State();
    s.timestamp = timestamp;
    s.netTime = DateUtil::ToDateTime(timestamp);
    s.realtimeSinceGetNetTime = engine::Time::realtimeSinceStartup();
    s.hasBase = true;
    s.isInited = true;
}

void NetTimeUtil::FetchNetTime(std::function<void(bool)> onFinish, std::vector<std::string> urls,
                               bool isForce) {
    if (isForce) State().isInited = false;
    // With a base already settled, an unforced call sends nothing and does not call onFinish.
    if (State().isInited) return;
    if (urls.empty()) urls.assign(DEFAULT_URLS.begin(), DEFAULT_URLS.end());

    struct Fetch {
        std::function<void(bool)> onFinish;
        std::size_t failures = 0;
        std::size_t count = 0;
    };
    // Shared by the callbacks of all requests. The count is fixed before the first request starts,
    // so an early failure cannot pass for the last one.
    auto fetch = std::make_shared<Fetch>(Fetch{std::move(onFinish), 0, urls.size()});
    auto finish = [fetch](bool ok) {
        if (ok) {
            Finish(fetch->onFinish, true);
            return;
        }
        // Of three sources, the first two failures return here and the third goes on to the
        // fallback.
        if (++fetch->failures != fetch->count) return;
        NetTimeState& s = State();
        // After a forced fetch an earlier base may exist; it is kept in preference to the device
        // clock.
        if (!s.hasBase) {
            TakeBase(DateTime::Now());
            engine::Log::Warning("[NetTimeUtil] no source answered, the device clock is the base");
        }
        // Set even though all sources failed, so later unforced fetches return at once.
        s.isInited = true;
        Finish(fetch->onFinish, false);
    };
    for (const std::string& url : urls)
        DoFetch(url, finish);
}

void NetTimeUtil::DoFetch(const std::string& url, std::function<void(bool)> finish) {
    Get(url, [url, finish = std::move(finish)](const engine::HttpResponse& response) {
        if (State().isInited) return;
        std::optional<std::string> gmt = response.Header("Date");
        std::optional<DateTime> date = LocalDate(response, gmt);
        if (!date) {
            finish(false);
            return;
        }
        TakeBase(*date);
        State().isInited = true;
        finish(true);
        engine::Log::Info("[NetTimeUtil] url:" + url + ", gmt:" + *gmt +
                          ", time:" + State().netTime.ToString());
    });
}

DateTime NetTimeUtil::Now() {
    NetTimeState& s = State();
    if (s.isUseLocalTime) return DateTime::Now();
    return Later(s.netTime, engine::Time::realtimeSinceStartup() - s.realtimeSinceGetNetTime);
}

std::int64_t NetTimeUtil::timestamp() {
    NetTimeState& s = State();
    if (s.isUseLocalTime) return DateUtil::GetTimestamp(DateTime::Now());
    // nearbyint rounds halves to even in the default rounding mode.
    double elapsed = engine::Time::realtimeSinceStartup() - s.realtimeSinceGetNetTime;
    // Elapsed time is rounded, not cut: a base of 1000 and 2.6 seconds give 1003.
    return s.timestamp + static_cast<std::int64_t>(std::nearbyint(elapsed));
}

std::string NetTimeUtil::DebugStr() {
    NetTimeState& s = State();
    const double realtime = engine::Time::realtimeSinceStartup();
    const std::int64_t nowStamp = timestamp();
    const DateTime now = Now();
    // The subtraction ignores kinds. With isUseLocalTime on, now comes from the device clock, so
    // this offset can differ from the realtime one.
    const double offsetSeconds = std::chrono::duration<double>(now - s.netTime).count();
    std::string text = "[Quorin.NetTimeUtil]\n";
    text += "Base->   timestamp:" + std::to_string(s.timestamp) + ", netTime:" + s.netTime.ToString() +
            ", realtimeSinceStartup:" + Number(s.realtimeSinceGetNetTime) + "\n";
    text += "Now->    timestamp:" + std::to_string(nowStamp) + ", netTime:" + now.ToString() +
            ", realtimeSinceStartup:" + Number(realtime) + "\n";
    text += "Offset-> timestamp:" + std::to_string(nowStamp - s.timestamp) +
            ", netTime:" + Number(offsetSeconds) +
            ", realtimeSinceStartup:" + Number(realtime - s.realtimeSinceGetNetTime) + "\n";
    return text;
}

void NetTimeUtil::ResetForTests() {
    // The next call to State starts over with default values and a new realtime reading.
    StatePtr().reset();
}

}  // namespace quorin
