#pragma once
// One game's reserve of set-aside screws: a count per colour. Every third screw of a colour counts
// as a completed box at once (+50 with a pop-up); new boxes of that colour are pre-filled from it.
// Created with the game's controller.

#include <array>
#include <cstdint>
#include <vector>

#include "core/Math.h"

namespace torqly {

class TQPropScrewCache {
public:
    // form: world position of the +50 pop-up.
    void AddScrew(std::int32_t colorIdx, engine::Vector2 form);
    void AddScrew(const std::vector<std::int32_t>& colors, engine::Vector2 form);
    // Takes up to 3 screws of the colour out of the reserve for a new box; returns how many.
    std::int32_t CheckCache(std::int32_t colorIdx);
    bool IsCountB3(std::int32_t colorIdx) const;
    std::int32_t Count(std::int32_t colorIdx) const;

private:
    std::array<std::int32_t, 12> _cache{};
};

}  // namespace torqly
