#pragma once
// Counters and progress: tutorial, launches, best score, prop stocks, games and rewards per day.
// Auto-saved. New records are all 0, false and null.

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "data/records/PlayerDataInfo.h"

namespace torqly {

class CountInfo final : public PlayerDataInfo {
public:
    static const RecordClass& StaticClass();
    const RecordClass& Class() const override { return StaticClass(); }
    bool isAutoSave() const override { return true; }

    bool isGuideFinish = false;              // the tutorial has been completed
    std::int32_t launchTime = 0;             // app launches
    std::int32_t historyMaxScore = 0;        // best score ever
    std::int32_t propHole = 0;               // stock of the extra-hole prop
    std::int32_t propHammer = 0;             // stock of the hammer prop
    std::int32_t propBox = 0;                // stock of the box-switch prop
    std::int32_t gameEndlessTotal = 0;       // games started, lifetime
    std::int32_t gameEndlessCountToday = 0;  // games started on the current day
    std::int32_t reliveNumToday = 0;         // relives granted (never reset by the day check)
    std::int32_t clearNumToday = 0;          // cache clears granted (never reset by the day check)
    Text date;                               // the day of the last day check, in the short date format

    // On a new day (today's text differs from `date`): gameEndlessCountToday = 0 and date = today.
    // Does not save.
    void CheckDayPass();

    // Today's local date as text. The default is the device's local date in the short date format of
    // its locale (LC_TIME / LC_ALL / LANG); tests replace it. nullptr restores the default.
    using DateSource = std::function<std::string()>;
    static void SetDateSource(DateSource source);
    static std::string Today();
    // The local date of `t` in the short date format of `localeName` ("" for the environment's).
    static std::string ShortDate(std::time_t t, const char* localeName = "");

    bool operator==(const CountInfo& other) const;
};

}  // namespace torqly
