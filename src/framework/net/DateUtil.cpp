/*
 * Converts dates to whole seconds and back, compares them by day and week, and reads HTTP dates.
 * ParseHttpDate splits the text into words, picks one of three layouts by word count and leading
 * weekday, and lets small readers turn the words into numbers. Those readers check the form; Make
 * then has DateTime check the calendar ranges and shifts the result to universal time. A failure
 * at either stage ends as an empty optional rather than an exception.
 */
#include "framework/net/DateUtil.h"

#include <array>
#include <cctype>
#include <charconv>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorin {

std::int64_t DateUtil::GetTimestamp(DateTime dateTime) {
    // Every kind's epoch sits at tick 0 of its own calendar.
    const std::int64_t ticks = dateTime.ticks();
    std::int64_t seconds = ticks / DateTime::TICKS_PER_SECOND;
    std::int64_t rest = ticks % DateTime::TICKS_PER_SECOND;
    // The remainder takes the sign of the ticks, so it is moved into 0 to one second before
    // rounding. Half a second before the epoch becomes seconds -1 with rest 5'000'000.
    if (rest < 0) {
        --seconds;
        rest += DateTime::TICKS_PER_SECOND;
    }
    constexpr std::int64_t half = DateTime::TICKS_PER_SECOND / 2;
    // A tie goes up only from an odd second: 2.5 gives 2, 3.5 gives 4, and -0.5, held as -1 plus a
    // half, gives 0.
    if (rest > half || (rest == half && seconds % 2 != 0)) ++seconds;
    return seconds;
}

DateTime DateUtil::ToDateTime(std::int64_t timestamp) {
    // The limit keeps the multiplication below from overflowing. Negative values within it but
    // before year 1 are refused by the DateTime constructor.
    constexpr std::int64_t limit = DateTime::MAX_TICKS / DateTime::TICKS_PER_SECOND;
    if (timestamp > limit || timestamp < -limit)
        throw std::out_of_range("DateUtil::ToDateTime: timestamp out of range");
    return DateTime(timestamp * DateTime::TICKS_PER_SECOND, DateTimeKind::Utc);
}

bool DateUtil::IsSameDay(DateTime res, DateTime des) {
    return res.DayNumber() == des.DayNumber();
}

bool DateUtil::IsSameWeek(DateTime start, DateTime end) {
    if (IsSameDay(start, end)) return true;
    // Swapped at most once, as the later date is then second. The tests below rely on this order.
    if (start > end) return IsSameWeek(end, start);
    if (end.DayNumber() - start.DayNumber() >= 7) return false;
    // Sunday closes a week: a later day after a Sunday start is in the next one.
    if (start.DayOfWeek() == 0) return false;
    // Sunday is numbered 0 but ends the week, so it needs its own case: Wednesday to Sunday is the
    // same week.
    if (end.DayOfWeek() == 0) return true;
    // With fewer than seven days between them, a weekday number that drops means a Monday was
    // passed: Saturday 6 to Monday 1 gives false.
    return end.DayOfWeek() >= start.DayOfWeek();
}

namespace {

constexpr std::array<std::string_view, 12> MONTHS = {"jan", "feb", "mar", "apr", "may", "jun",
                                                     "jul", "aug", "sep", "oct", "nov", "dec"};
constexpr std::array<std::string_view, 7> DAYS = {"sunday",   "monday", "tuesday", "wednesday",
                                                  "thursday", "friday", "saturday"};

std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Takes the full name or its first three letters, in upper or lower case.
bool IsWeekday(std::string_view word) {
    std::string w = Lower(word);
    for (std::string_view day : DAYS)
        if (w == day.substr(0, 3) || w == day) return true;
    return false;
}

// Gives 1 to 12, or 0 for a word that is no month.
int MonthOf(std::string_view word) {
    std::string w = Lower(word);
    for (std::size_t i = 0; i < MONTHS.size(); ++i)
        if (w == MONTHS[i]) return static_cast<int>(i) + 1;
    return 0;
}

bool Number(std::string_view text, std::size_t minDigits, std::size_t maxDigits, int& out) {
    if (text.size() < minDigits || text.size() > maxDigits) return false;
    // Checked by hand because std::from_chars would accept a leading minus sign.
    for (char c : text)
        if (c < '0' || c > '9') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// "08:49:37" into seconds of the day.
bool TimeOfDay(std::string_view text, int& hour, int& minute, int& second) {
    // The length is tested first, so the fixed positions exist. Ranges are left to FromCalendar,
    // which refuses an hour of 24.
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
    return Number(text.substr(0, 2), 2, 2, hour) && Number(text.substr(3, 2), 2, 2, minute) &&
           Number(text.substr(6, 2), 2, 2, second);
}

// The zone's offset from universal time in seconds.
bool Zone(std::string_view text, int& offsetSeconds) {
    std::string zone = Lower(text);
    if (zone == "gmt" || zone == "utc" || zone == "ut" || zone == "z") {
        offsetSeconds = 0;
        return true;
    }
    int hhmm = 0;
    if (zone.size() != 5 || (zone[0] != '+' && zone[0] != '-') ||
        !Number(std::string_view(zone).substr(1), 4, 4, hhmm) || hhmm % 100 > 59)
        return false;
    // The four digits are split as hours and minutes: +0530 reads as 530 and gives 5 * 3600 + 30 *
    // 60 = 19800.
    offsetSeconds = (hhmm / 100 * 3600 + hhmm % 100 * 60) * (zone[0] == '-' ? -1 : 1);
    return true;
}

// A run of blanks counts as one separator, which the asctime form needs for its padded day. The
// words are views into text and stay valid only as long as it does.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t')
            ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

std::optional<DateTime> Make(int year, int month, int day, int hour, int minute, int second, int offset) {
    try {
        DateTime at = DateTime::FromCalendar(year, month, day, hour, minute, second, DateTimeKind::Utc);
        // The offset is subtracted to reach universal time: 09:49:37 +0100 becomes 08:49:37. This
        // can cross a calendar end and throw, so it sits inside the try.
        return at.AddSeconds(-offset);
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<DateTime> DateUtil::ParseHttpDate(std::string_view text) {
    std::vector<std::string_view> w = Words(text);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, offset = 0;
    if (w.size() == 6 && w[0].ends_with(',') && IsWeekday(w[0].substr(0, w[0].size() - 1))) {
        // Sun, 06 Nov 1994 08:49:37 GMT
        if (!Number(w[1], 1, 2, day) || (month = MonthOf(w[2])) == 0 || !Number(w[3], 4, 4, year) ||
            !TimeOfDay(w[4], hour, minute, second) || !Zone(w[5], offset))
            return std::nullopt;
        return Make(year, month, day, hour, minute, second, offset);
    }
    if (w.size() == 4 && w[0].ends_with(',') && IsWeekday(w[0].substr(0, w[0].size() - 1))) {
        // Sunday, 06-Nov-94 08:49:37 GMT
        std::string_view date = w[1];
        // The length check comes first, since the separators and parts are read at fixed
        // positions.
        if (date.size() != 9 || date[2] != '-' || date[6] != '-' || !Number(date.substr(0, 2), 2, 2, day) ||
            (month = MonthOf(date.substr(3, 3))) == 0 || !Number(date.substr(7, 2), 2, 2, year) ||
            !TimeOfDay(w[2], hour, minute, second) || !Zone(w[3], offset))
            return std::nullopt;
        // Two-digit years from 70 up belong to the 1900s and the others to the 2000s: 94 gives
        // 1994, 69 gives 2069.
        year += year < 70 ? 2000 : 1900;
        return Make(year, month, day, hour, minute, second, offset);
    }
    if (w.size() == 5 && IsWeekday(w[0])) {
        // Sun Nov  6 08:49:37 1994
        if ((month = MonthOf(w[1])) == 0 || !Number(w[2], 1, 2, day) ||
            !TimeOfDay(w[3], hour, minute, second) || !Number(w[4], 4, 4, year))
            return std::nullopt;
        // This layout carries no zone and is taken as universal time.
        return Make(year, month, day, hour, minute, second, 0);
    }
    return std::nullopt;
}

}  // namespace quorin
