#pragma once
// A sprite atlas asset: one PNG page plus a JSON frame table, loaded from the resource store by
// path ("SpriteAtlas/TQGameDialog" = SpriteAtlas/TQGameDialog.json and the page it names).
//
// Frame table:
//   { "image": "TQGameDialog.png",                // optional; default: the table's name + ".png"
//     "frames": { "icn-game-box1": { "x": 0, "y": 0, "w": 64, "h": 64,   // pixels, y down
//                                    "border": [12, 12, 12, 12],         // optional: left, bottom, right,
//                                    top "pivot": [0.5, 0.5] } } }           // optional: 0..1, y up
//
// Loaded atlases are cached by path until Unload; Load and Unload pair up as for every asset.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/render/Sprite.h"

namespace engine {

class SpriteAtlas {
public:
    static constexpr std::string_view FOLDER = "SpriteAtlas/";

    // The atlas at exactly this resource path, cached. Missing or malformed: nullptr and one
    // error line naming the path (each call that finds nothing logs again).
    static std::shared_ptr<const SpriteAtlas> Load(std::string_view path);
    // Drops the cached atlas; sprites handed out stay valid. False when it was not loaded.
    static bool Unload(std::string_view path);
    static void UnloadAll();
    static bool IsLoaded(std::string_view path);

    // A sprite by atlas name and sprite name ("TQGameDialog", "icn-game-box1"), loading
    // FOLDER + atlasName on first use. Missing atlas or sprite: nullptr and one error line.
    static std::shared_ptr<const Sprite> FindSprite(std::string_view atlasName, std::string_view spriteName);

    // Builds an atlas from a frame table and its page (nullptr without a page), without the
    // cache. Frames that fall outside the page are left out with an error line.
    static std::shared_ptr<SpriteAtlas> FromTable(std::string path, const nlohmann::json& table,
                                                  std::shared_ptr<const Bitmap> page);

    // nullptr when the atlas has no sprite of that name (no log line).
    std::shared_ptr<const Sprite> GetSprite(std::string_view name) const;
    const std::string& path() const { return _path; }
    // The path without the folder prefix ("TQGameDialog").
    const std::string& name() const { return _name; }
    const std::shared_ptr<const Bitmap>& page() const { return _page; }
    int spriteCount() const { return static_cast<int>(_sprites.size()); }
    std::vector<std::string> SpriteNames() const;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::string _path, _name;
    std::shared_ptr<const Bitmap> _page;
    std::unordered_map<std::string, std::shared_ptr<const Sprite>, Hash, std::equal_to<>> _sprites;
};

}  // namespace engine
