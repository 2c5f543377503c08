#include "board/TQColors.h"

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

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

using SpriteNames = std::array<std::string, TQColors::boxColorSpriteIdx.size() + 1>;

// prefix + n for every sprite number n (1..12).
SpriteNames MakeNames(std::string_view prefix) {
    SpriteNames names;
    for (std::size_t n = 1; n < names.size(); ++n)
        names[n] = std::string(prefix) + std::to_string(n);
    return names;
}

}  // namespace

// The reference holds until Reset, which destroys the table behind it.
const std::vector<engine::Color>& TQColors::glass() {
    auto& t = Table();
    if (!t) t = LoadGlass();
    return *t;
}

const std::string& TQColors::ScrewSprite(std::int32_t colorIdx) {
    static const SpriteNames names = MakeNames("icn-game-Screw");
    return names[static_cast<std::size_t>(SpriteNumber(colorIdx))];
}

const std::string& TQColors::BoxSprite(std::int32_t colorIdx) {
    static const SpriteNames names = MakeNames("icn-game-box");
    return names[static_cast<std::size_t>(SpriteNumber(colorIdx))];
}

void TQColors::Reset() {
    Table().reset();
}

}  // namespace torqly
