/*
 * Counts set-aside screws per colour and rewards each time a count reaches a multiple of three.
 * AddScrew raises a count, and CheckCache takes up to three out again for a new box.
 */
#include "board/TQPropScrewCache.h"

#include <algorithm>

#include "board/ScoreItem.h"
#include "board/TQBoard.h"
#include "core/Log.h"
#include "rules/TQScore.h"

namespace torqly {

namespace {
// Guards the array index; 12 is the size of _cache.
bool Valid(std::int32_t colorIdx) {
    return colorIdx >= 0 && colorIdx < 12;
}
}  // namespace

void TQPropScrewCache::AddScrew(std::int32_t colorIdx, engine::Vector2 form) {
    if (!Valid(colorIdx)) {
        engine::Log::Error("[TQPropScrewCache] colour out of range: " + std::to_string(colorIdx));
        return;
    }
    std::int32_t old = _cache[static_cast<std::size_t>(colorIdx)]++;
    // True when the new count completes a group of three: going from 2 to 3 compares 0 < 1, while
    // going from 3 to 4 compares 1 < 1.
    if (old / 3 < (old + 1) / 3) {
        if (TQScore* score = TQBoard::score()) score->OnBoxFull();
        ScoreItem::PopAndShow(form, 50, 0);
    }
}

void TQPropScrewCache::AddScrew(const std::vector<std::int32_t>& colors, engine::Vector2 form) {
    for (std::int32_t c : colors)
        AddScrew(c, form);
}

// Despite its name this changes the reserve: with 5 stored it returns 3 and leaves 2, and the next
// call returns 2. An invalid colour gives 0.
std::int32_t TQPropScrewCache::CheckCache(std::int32_t colorIdx) {
    if (!Valid(colorIdx)) return 0;
    auto& n = _cache[static_cast<std::size_t>(colorIdx)];
    std::int32_t taken = std::min(n, 3);
    n -= taken;
    return taken;
}

bool TQPropScrewCache::IsCountB3(std::int32_t colorIdx) const {
    return Count(colorIdx) > 2;
}

std::int32_t TQPropScrewCache::Count(std::int32_t colorIdx) const {
    return Valid(colorIdx) ? _cache[static_cast<std::size_t>(colorIdx)] : 0;
}

}  // namespace torqly
