#pragma once
// A clock the player cannot turn forward: the "Date" header of ordinary web servers gives a base
// time, the engine's real-time counter keeps it running. Class-wide; main thread only (the fetches
// complete on the main thread through the engine's HTTP client).

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/net/DateTime.h"

namespace quorin {

class NetTimeUtil {
public:
    // Asked when FetchNetTime is given no sources: large sites that answer every request with a date.
    static constexpr std::array<std::string_view, 5> DEFAULT_URLS = {
        "http://www.microsoft.com", "http://www.apple.com",   "http://www.amazon.com",
        "http://www.ibm.com",       "https://www.google.com",
    };
    static constexpr double TIMEOUT = 20;  // s per source

    // A fetch has finished (one source answered, or all failed), or SetNetTime was called.
    static bool isInited();
    // Read the device clock instead of the network base (off unless set).
    static bool isUseLocalTime();
    static void SetUseLocalTime(bool useLocalTime);

    // Takes timestamp (seconds, universal) as the base, now; std::out_of_range past the calendar's ends.
    static void SetNetTime(std::int64_t timestamp);
    // Asks every source at once; onFinish runs exactly once: true at the first source whose answer
    // carries a readable "Date" header that the calendar holds as local time, false after the last one
    // failed. Does nothing while inited
    // unless isForce. When every source failed and no base was ever taken, the device clock
    // becomes the base, so Now is never counted from 1970.
    static void FetchNetTime(std::function<void(bool)> onFinish, std::vector<std::string> urls = {},
                             bool isForce = false);

    // The base plus the real time passed since it was taken (the device's local time with
    // isUseLocalTime); held at the calendar's ends, never thrown past them.
    static DateTime Now();
    // The same as a second count, the elapsed real time rounded to whole seconds, halves to even.
    static std::int64_t timestamp();
    // Base, now and offset, one line each.
    static std::string DebugStr();

    static void ResetForTests();

private:
    static void DoFetch(const std::string& url, std::function<void(bool)> finish);
};

}  // namespace quorin
