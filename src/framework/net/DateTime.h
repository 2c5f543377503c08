#pragma once
// A calendar date and time of day with its kind (unspecified, universal, local), in 100 ns ticks
// from 1970-01-01 00:00:00 of its own calendar, years 1 to 9999. Arithmetic and comparisons use the
// calendar value only and ignore the kind; ToLocalTime and ToUniversalTime move between kinds
// through the device's time zone.

#include <chrono>
#include <compare>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace quorin {

enum class DateTimeKind : std::uint8_t {
    Unspecified,  // neither universal nor local
    Utc,          // universal time
    Local,        // the device's local time
};

class DateTime {
public:
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    static constexpr std::int64_t TICKS_PER_SECOND = 10'000'000;
    static constexpr std::int64_t TICKS_PER_DAY = TICKS_PER_SECOND * 86'400;
    // 0001-01-01 00:00:00 and the last tick of 9999-12-31.
    static constexpr std::int64_t MIN_TICKS = -719'162 * TICKS_PER_DAY;
    static constexpr std::int64_t MAX_TICKS = 2'932'897 * TICKS_PER_DAY - 1;

    // 1970-01-01 00:00:00, unspecified.
    constexpr DateTime() = default;
    // Throws std::out_of_range outside years 1 to 9999.
    constexpr DateTime(std::int64_t ticks, DateTimeKind kind) : _ticks(ticks), _kind(kind) {
        if (ticks < MIN_TICKS || ticks > MAX_TICKS) throw std::out_of_range("DateTime: ticks out of range");
    }
    // Throws std::out_of_range for a date or time of day that does not exist.
    static DateTime FromCalendar(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                 DateTimeKind kind = DateTimeKind::Unspecified);
    // The device clock, as local and as universal time.
    static DateTime Now();
    static DateTime UtcNow();

    std::int64_t ticks() const { return _ticks; }
    DateTimeKind kind() const { return _kind; }
    int Year() const;
    int Month() const;  // 1 to 12
    int Day() const;    // 1 to 31
    int Hour() const;
    int Minute() const;
    int Second() const;
    // 0 Sunday, 1 Monday ... 6 Saturday.
    int DayOfWeek() const;
    // Days from 1970-01-01 to this calendar date (negative before).
    std::int64_t DayNumber() const;
    // Midnight of the same calendar date, same kind.
    DateTime Date() const;

    // Rounded to the nearest tick; throws std::out_of_range past the calendar's ends.
    DateTime AddSeconds(double seconds) const;
    // Universal and unspecified values are taken as universal; local ones are returned as they are.
    DateTime ToLocalTime() const;
    // Local and unspecified values are taken as local; universal ones are returned as they are.
    DateTime ToUniversalTime() const;

    // "2026-12-23 13:48:37", with ".250" when the milliseconds are not zero.
    std::string ToString() const;

    friend Ticks operator-(DateTime a, DateTime b) { return Ticks(a._ticks - b._ticks); }
    friend bool operator==(DateTime a, DateTime b) { return a._ticks == b._ticks; }
    friend std::strong_ordering operator<=>(DateTime a, DateTime b) { return a._ticks <=> b._ticks; }

private:
    std::int64_t _ticks = 0;
    DateTimeKind _kind = DateTimeKind::Unspecified;
};

}  // namespace quorin
