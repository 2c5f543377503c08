#pragma once
// One named region of an atlas page. Sprites keep their page alive, so a sprite taken earlier
// stays drawable after its atlas is unloaded.

#include <memory>
#include <string>

#include "core/Math.h"
#include "engine/render/Bitmap.h"
#include "engine/render/RenderContext.h"

namespace engine {

// Nine-slice border in pixels of the sprite, measured inwards from each edge.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    constexpr bool operator==(const SpriteBorder&) const = default;
    constexpr bool empty() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
};

class Sprite {
public:
    std::string name;
    std::string atlasName;                 // "TQGameDialog" (the atlas path without "SpriteAtlas/")
    std::shared_ptr<const Bitmap> bitmap;  // the atlas page
    PixelRect region;                      // in the page, y down
    SpriteBorder border;
    Vector2 pivot{0.5f, 0.5f};  // 0..1 of the region, y up

    // Size in pixels; one sprite pixel is one canvas unit at native size.
    Vector2 size() const { return {static_cast<float>(region.width), static_cast<float>(region.height)}; }
};

}  // namespace engine
