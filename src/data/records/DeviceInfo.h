#pragma once
// Device identity and install attribution. Saved only on request and by SaveAll.

#include <chrono>
#include <cstdint>

#include "data/records/PlayerDataInfo.h"

namespace torqly {

class DeviceInfo final : public PlayerDataInfo {
public:
    static const RecordClass& StaticClass();
    const RecordClass& Class() const override { return StaticClass(); }
    bool isAutoSave() const override { return false; }

    Text udid;                 // random UUID, 36 lower-case characters, made on first load
    std::int64_t user_id = 0;  // milliseconds from 2024-09-01 00:00 to the first load, local wall-clock
    Text idfa;                 // advertising id, or "000000" when the device has none
    bool is_organic = false;   // the install counts as organic
    Text af_status;            // attribution status
    Text media_source;         // attribution media source

    // Fills a missing or empty udid with a new UUID and a zero user_id with UserIdAt(now).
    void CheckValue() override;
    // Saves the record (start-up calls it once the device facts are known).
    void Init() { Save(); }

    // Whole milliseconds from 2024-09-01 00:00 to `now`, both read as local wall-clock time (a
    // daylight-saving change in between does not count).
    static std::int64_t UserIdAt(std::chrono::system_clock::time_point now);

    bool operator==(const DeviceInfo& other) const;
};

}  // namespace torqly
