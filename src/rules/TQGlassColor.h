#pragma once
// The pane colour offset of the current game and the size of the pane colour table, kept where the
// rules can reach them without scene code. The board's pane class reads ColorOffset() as its
// COLOR_OFFSET, and its colour table reports its length through SetColorCount() when it loads.

#include <cstdint>

namespace torqly {

class TQGlassColor {
public:
    // Pane colours assumed until the board reports the length of its table.
    static constexpr std::int32_t DEFAULT_COLOR_COUNT = 8;

    // Offset into the pane colours for the current game, 0 to ColorCount() - 1; set by each new sequence.
    static std::int32_t ColorOffset();
    static void SetColorOffset(std::int32_t offset);
    // Number of pane colours; at least 1.
    static std::int32_t ColorCount();
    static void SetColorCount(std::int32_t count);
    // Back to the launch state (offset 0, default count); for tests.
    static void Reset();
};

}  // namespace torqly
