/*
 * Describes the counter record's stored fields and decides when a new day has begun. The day is
 * kept as formatted text: CheckDayPass compares the stored text with Today, which asks the
 * replaceable date source or else formats the device's clock through ShortDate.
 */
#include "data/records/CountInfo.h"

#include <locale.h>

#include "data/serialization/SerializeUtil.h"

namespace torqly {
namespace {

CountInfo::DateSource& Source() {
    static CountInfo::DateSource source;
    return source;
}

}  // namespace

const RecordClass& CountInfo::StaticClass() {
    static const RecordClass rc("CountInfo", {
                                                 TORQLY_FIELD(CountInfo, isGuideFinish),
                                                 TORQLY_FIELD(CountInfo, launchTime),
                                                 TORQLY_FIELD(CountInfo, historyMaxScore),
                                                 TORQLY_FIELD(CountInfo, propHole),
                                                 TORQLY_FIELD(CountInfo, propHammer),
                                                 TORQLY_FIELD(CountInfo, propBox),
                                                 TORQLY_FIELD(CountInfo, gameEndlessTotal),
                                                 TORQLY_FIELD(CountInfo, gameEndlessCountToday),
                                                 TORQLY_FIELD(CountInfo, reliveNumToday),
                                                 TORQLY_FIELD(CountInfo, clearNumToday),
                                                 TORQLY_FIELD(CountInfo, date),
                                             });
    return rc;
}

// The test is for a different text, not a later date, so a clock set back or a changed locale
// format also counts as a new day. A new record has a null date, so its first check fills it in.
void CountInfo::CheckDayPass() {
    std::string today = Today();
    if (date == today) return;
    gameEndlessCountToday = 0;
    date = std::move(today);
}

void CountInfo::SetDateSource(DateSource source) {
    Source() = std::move(source);
}

std::string CountInfo::Today() {
    // An empty std::function tests false, which is how SetDateSource(nullptr) brings the device's
    // date back.
    if (const DateSource& source = Source()) return source();
    return ShortDate(std::time(nullptr));
}

// Formats through a locale object of its own, so the process's global locale is left unchanged. In
// the "C" format, 23 December 2026 gives "12/23/26".
std::string CountInfo::ShortDate(std::time_t t, const char* localeName) {
    std::tm local{};
    localtime_r(&t, &local);
    // An unknown locale name falls back to the portable "C" format rather than failing the day check.
    locale_t loc = newlocale(LC_TIME_MASK, localeName, static_cast<locale_t>(nullptr));
    if (!loc) loc = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
    char text[64];
    // strftime_l returns 0 when the result does not fit, which gives an empty string here. The
    // locale must stay allocated until this call is done.
    std::size_t n = strftime_l(text, sizeof text, "%x", &local, loc);
    freelocale(loc);
    return std::string(text, n);
}

bool CountInfo::operator==(const CountInfo& other) const {
    return SerializeUtil::StoredEquals(*this, other);
}

}  // namespace torqly
