#pragma once
// Level catalogue record: a fixed list of floors for level mode.

#include <cstdint>
#include <memory>
#include <vector>

namespace torqly {

struct TQ_Level {
    std::int32_t id = 0;
    std::vector<std::int32_t> floors;  // floor ids, dealt in this order
    std::int32_t holeCount = 0;        // screw holes of all its floors; holeCount / 3 boxes are made

    bool operator==(const TQ_Level&) const = default;
    friend bool operator<(const TQ_Level& a, const TQ_Level& b) { return a.id < b.id; }
};

using TQ_LevelPtr = std::shared_ptr<const TQ_Level>;

}  // namespace torqly
