/*
 * Turns a count of 100 ns ticks into calendar fields and back by way of day numbers. FromCalendar
 * checks the fields, gets a day number from DaysFromCivil and scales it to ticks; the field
 * getters and ToString go the other way through DayNumber, CivilFromDays and SecondOfDay. Ticks
 * are split with FloorDiv, which rounds down, so moments before 1970 still get a time of day that
 * is not negative. The two zone conversions rely on the C library's time zone rules, and new
 * values pass the constructor's range check.
 */
#include "framework/net/DateTime.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace quorin {
namespace {

// Civil calendar <-> day numbers from 1970-01-01 (proleptic Gregorian; H. Hinnant's algorithms).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // Years run from March here, so January and February belong to the year before and a leap day
    // falls at the very end. 2000-03-01 gives era 5 and zero for yoe, doy and doe, hence 5 *
    // 146097 - 719468 = 11017.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // The division yields the days before the month, counted from March: 0, 31, 61, 92 and so on.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Civil {
    std::int64_t year;
    int month, day;
};

// Inverse of DaysFromCivil. Day 0 becomes 719468, so era is 4 and doe 135080; then yoe is 369, doy
// 306 and mp 10, which is January 1 of 369 + 1600 + 1 = 1970.
Civil CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Leap days are taken out before dividing by 365; otherwise days late in an era would land in
    // the following year.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

// Built-in division rounds towards zero. Tick -1 over a day must give -1, the last day of 1969,
// not 0. b must not be zero.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The month must be 1 to 12, since it indexes the table.
int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// Seconds of the day, 0 to 86399.
std::int64_t SecondOfDay(std::int64_t ticks) {
    return (ticks - FloorDiv(ticks, DateTime::TICKS_PER_DAY) * DateTime::TICKS_PER_DAY) /
           DateTime::TICKS_PER_SECOND;
}

}  // namespace

DateTime DateTime::FromCalendar(int year, int month, int day, int hour, int minute, int second,
                                DateTimeKind kind) {
    // The month is tested before DaysInMonth uses it as an index, so the order matters. A leap
    // second, 60, is refused.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        throw std::out_of_range("DateTime: no such date or time of day");
    std::int64_t seconds = DaysFromCivil(year, month, day) * 86'400 + hour * 3600 + minute * 60 + second;
    return DateTime(seconds * TICKS_PER_SECOND, kind);
}

DateTime DateTime::UtcNow() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    return DateTime(std::chrono::duration_cast<Ticks>(since).count(), DateTimeKind::Utc);
}

DateTime DateTime::Now() {
    return UtcNow().ToLocalTime();
}

int DateTime::Year() const {
    return static_cast<int>(CivilFromDays(DayNumber()).year);
}
int DateTime::Month() const {
    return CivilFromDays(DayNumber()).month;
}
int DateTime::Day() const {
    return CivilFromDays(DayNumber()).day;
}
int DateTime::Hour() const {
    return static_cast<int>(SecondOfDay(_ticks) / 3600);
}
int DateTime::Minute() const {
    return static_cast<int>(SecondOfDay(_ticks) / 60 % 60);
}
int DateTime::Second() const {
    return static_cast<int>(SecondOfDay(_ticks) % 60);
}

// Day 0 gives 11 % 7 = 4, and day -1 gives 10 % 7 = 3, a Wednesday.
int DateTime::DayOfWeek() const {
    // 1970-01-01 was a Thursday.
    return static_cast<int>((DayNumber() % 7 + 11) % 7);
}

std::int64_t DateTime::DayNumber() const {
    return FloorDiv(_ticks, TICKS_PER_DAY);
}

DateTime DateTime::Date() const {
    return DateTime(DayNumber() * TICKS_PER_DAY, _kind);
}

DateTime DateTime::AddSeconds(double seconds) const {
    double delta = std::round(seconds * static_cast<double>(TICKS_PER_SECOND));
    double result = static_cast<double>(_ticks) + delta;
    // Tested before the cast below, because casting a double too large for the integer is
    // undefined. The negated form also refuses NaN.
    if (!(result >= static_cast<double>(MIN_TICKS) && result <= static_cast<double>(MAX_TICKS)))
        throw std::out_of_range("DateTime: AddSeconds past the calendar's ends");
    // Added as integers, since a double cannot hold each tick exactly at present-day counts, which
    // exceed 2^53.
    return DateTime(_ticks + static_cast<std::int64_t>(delta), _kind);
}

DateTime DateTime::ToLocalTime() const {
    if (_kind == DateTimeKind::Local) return *this;
    // Whole seconds serve for the zone lookup alone; the offset is added to the full ticks, so the
    // fraction of a second survives.
    std::time_t t = static_cast<std::time_t>(FloorDiv(_ticks, TICKS_PER_SECOND));
    std::tm local{};
    if (!localtime_r(&t, &local)) throw std::out_of_range("DateTime: no local time for this moment");
    return DateTime(_ticks + static_cast<std::int64_t>(local.tm_gmtoff) * TICKS_PER_SECOND,
                    DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
    if (_kind == DateTimeKind::Utc) return *this;
    std::int64_t whole = FloorDiv(_ticks, TICKS_PER_SECOND);
    // std::tm holds whole seconds, so the fraction is set aside and added again after mktime.
    std::int64_t fraction = _ticks - whole * TICKS_PER_SECOND;
    std::int64_t days = FloorDiv(whole, 86'400);
    std::int64_t secondOfDay = whole - days * 86'400;
    Civil c = CivilFromDays(days);
    std::tm local{};
    local.tm_year = static_cast<int>(c.year - 1900);
    local.tm_mon = c.month - 1;
    local.tm_mday = c.day;
    local.tm_hour = static_cast<int>(secondOfDay / 3600);
    local.tm_min = static_cast<int>(secondOfDay / 60 % 60);
    local.tm_sec = static_cast<int>(secondOfDay % 60);
    // A negative value lets mktime work out whether daylight saving applies on that date.
    local.tm_isdst = -1;
    // A wall-clock time skipped by a daylight-saving change resolves as mktime decides.
    std::time_t t = std::mktime(&local);
    return DateTime(static_cast<std::int64_t>(t) * TICKS_PER_SECOND + fraction, DateTimeKind::Utc);
}

std::string DateTime::ToString() const {
    Civil c = CivilFromDays(DayNumber());
    char text[40];
    int n = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", static_cast<int>(c.year),
                          c.month, c.day, Hour(), Minute(), Second());
    // Cut, not rounded: 2'500'000 ticks give 250, while 9'999 give 0 and so no suffix.
    std::int64_t millis = (_ticks - FloorDiv(_ticks, TICKS_PER_SECOND) * TICKS_PER_SECOND) / 10'000;
    if (millis != 0) std::snprintf(text + n, sizeof text - n, ".%03d", static_cast<int>(millis));
    return text;
}

}  // namespace quorin
