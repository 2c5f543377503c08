#pragma once
// Rule constants of scoring and of the colour batches.

#include <array>
#include <cstdint>

namespace torqly {

struct TQConst {
    // Longest pause between two screws put into boxes that keeps a combo going (seconds).
    static constexpr float COMBO_GAP = 0.5f;
    // Points of one screw by combo level; level 0 is never used for a screw.
    static constexpr std::array<std::int32_t, 12> SCORE_COMBO{10, 10, 11, 12, 14, 16, 19, 22, 24, 30, 38, 50};
    // Points of a completed box.
    static constexpr std::int32_t SCORE_BOX = 50;
    // Number of colours a box batch may use, by batch stage (queue length after the batch / 10, at most 10).
    static constexpr std::array<std::int32_t, 11> boxColorCount{4, 4, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Screw and box colour indices run from 0 to COLOR_COUNT - 1.
    static constexpr std::int32_t COLOR_COUNT = 12;
};

}  // namespace torqly
