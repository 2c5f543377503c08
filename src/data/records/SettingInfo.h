#pragma once
// The player's switches; all off (music, sounds and vibration on) in a new record.

#include "data/records/PlayerDataInfo.h"

namespace torqly {

class SettingInfo final : public PlayerDataInfo {
public:
    static const RecordClass& StaticClass();
    const RecordClass& Class() const override { return StaticClass(); }
    bool isAutoSave() const override { return false; }

    bool isMusicOff = false;
    bool isSoundOff = false;
    bool isVibratorOff = false;

    bool operator==(const SettingInfo& other) const;
};

}  // namespace torqly
