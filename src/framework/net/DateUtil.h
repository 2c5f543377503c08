#pragma once
// Dates to second counts and back, same-day and same-week tests, and the reading of HTTP dates.
// Class-wide and stateless.

#include <cstdint>
#include <optional>
#include <string_view>

#include "framework/net/DateTime.h"

namespace quorin {

class DateUtil {
public:
    // 1970-01-01 00:00:00 of each kind: the epochs of GetTimestamp.
    static constexpr DateTime DefaultUnspecified{0, DateTimeKind::Unspecified};
    static constexpr DateTime DefaultUTC{0, DateTimeKind::Utc};
    static constexpr DateTime DefaultLocal{0, DateTimeKind::Local};

    // Seconds from the 1970 epoch of the date's own kind, rounded to the nearest whole second with
    // halves to even. For a local date this is the local wall-clock count.
    static std::int64_t GetTimestamp(DateTime dateTime);
    // DefaultUTC plus timestamp seconds, universal. Throws std::out_of_range past the year 9999.
    static DateTime ToDateTime(std::int64_t timestamp);
    // Same calendar date; times of day and kinds ignored.
    static bool IsSameDay(DateTime res, DateTime des);
    // Same week, weeks running from Monday to Sunday.
    static bool IsSameWeek(DateTime start, DateTime end);

    // An HTTP date in universal time: the IMF fixed form "Sun, 06 Nov 1994 08:49:37 GMT" (also with
    // "UTC", "UT", "Z" or a numeric offset such as "+0100"), the obsolete "Sunday, 06-Nov-94 08:49:37 GMT"
    // and the asctime form "Sun Nov  6 08:49:37 1994". Nothing for any other text.
    static std::optional<DateTime> ParseHttpDate(std::string_view text);
};

}  // namespace quorin
