/*
 * Loads the pane colours on first request and turns screw colour indices into sprite names. glass
 * fills the cached table through LoadGlass, which also tells TQGlassColor how many colours there
 * are. Reset empties the cache, and the next call to glass loads again.
 */
#include "board/TQColors.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "core/Log.h"
#include "engine/Resources.h"
#include "rules/TQGlassColor.h"

namespace torqly {

namespace {

// The optional tells "not loaded yet" apart from a loaded table. A fallback table counts as
// loaded, so a failed load is not repeated on each call.
std::optional<std::vector<engine::Color>>& Table() {
    static std::optional<std::vector<engine::Color>> table;
    return table;
}

std::vector<engine::Color> LoadGlass() {
    std::vector<engine::Color> out;
    if (auto asset = engine::Resources::LoadSettings(std::string(TQColors::PATH))) {
        auto list = asset->find("colors");
        if (list != asset->end() && list->is_array()) {
            for (const auto& c : *list) {
                // Entries that are not objects are skipped, and a missing channel becomes 1.
                if (!c.is_object()) continue;
                out.push_back(
                    {c.value("r", 1.0f), c.value("g", 1.0f), c.value("b", 1.0f), c.value("a", 1.0f)});
            }
        }
        // The colours have been copied into out by now, so the asset is no longer needed.
        engine::Resources::Unload(std::string(TQColors::PATH));
    }
    if (out.empty()) {
        engine::Log::Error("[TQColors] no pane colours in " + std::string(TQColors::PATH));
        // One entry keeps the table non-empty, which users taking an index modulo its size depend
        // on.
        out.push_back({0.7f, 0.85f, 0.95f, 1});
    }
    TQGlassColor::SetColorCount(static_cast<std::int32_t>(out.size()));
    return out;
}

// Maps index 0 to 5 and index 11 to 12; an index outside the table, such as -1 or 12, gives 1.
std::int32_t SpriteNumber(std::int32_t colorIdx) {
    if (colorIdx < 0 || colorIdx >= static_cast<std::int32_t>(TQColors::boxColorSpriteIdx.size())) return 1;
    return TQColors::boxColorSpriteIdx[static_cast<std::size_t>(colorIdx)];
}

}  // namespace

// The reference holds until Reset, which destroys the table behind it.
const std::vector<engine::Color>& TQColors::glass() {
    auto& t = Table();
    if (!t) t = LoadGlass();
    return *t;
}

std::string TQColors::ScrewSprite(std::int32_t colorIdx) {
    return "icn-game-Screw" + std::to_string(SpriteNumber(colorIdx));
}

std::string TQColors::BoxSprite(std::int32_t colorIdx) {
    return "icn-game-box" + std::to_string(SpriteNumber(colorIdx));
}

void TQColors::Reset() {
    Table().reset();
}

}  // namespace torqly
