#pragma once
// The board's colour tables: pane colours (the settings asset "Colors/GlassColors", read once on
// first use) and the sprite number of each screw colour (sprites "icn-game-Screw{n}", "icn-game-box{n}").

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Math.h"

namespace torqly {

class TQColors {
public:
    static constexpr std::string_view PATH = "Colors/GlassColors";
    static constexpr std::string_view ATLAS = "TQGameDialog";
    static constexpr std::array<std::int32_t, 12> boxColorSpriteIdx{5, 2, 6, 4, 1, 7, 10, 11, 9, 3, 8, 12};

    // Pane colours; never empty (a missing or bad asset logs an error and leaves one neutral colour).
    static const std::vector<engine::Color>& glass();
    // "icn-game-Screw{n}" / "icn-game-box{n}" for a colour index 0..11 (built once per name: they are
    // asked at every deal).
    static const std::string& ScrewSprite(std::int32_t colorIdx);
    static const std::string& BoxSprite(std::int32_t colorIdx);
    // Forgets the loaded table (tests).
    static void Reset();
};

}  // namespace torqly
