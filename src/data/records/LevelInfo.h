#pragma once
// Progress through the level catalogue: the highest level won and the level of the last level game
// the journey started. Saved at once by its writers and by SaveAll. 0 means none.

#include <cstdint>

#include "data/records/PlayerDataInfo.h"

namespace torqly {

class LevelInfo final : public PlayerDataInfo {
public:
    static const RecordClass& StaticClass();
    const RecordClass& Class() const override { return StaticClass(); }
    bool isAutoSave() const override { return false; }

    std::int32_t maxLevel = 0;  // the highest level id won
    std::int32_t curLevel = 0;  // the level id being played (the last one the journey started)

    bool operator==(const LevelInfo& other) const;
};

}  // namespace torqly
