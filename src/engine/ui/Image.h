#pragma once
// A graphic that fills its node's rectangle with a sprite region, a plain colour, or a filled
// polygon (glass panes), tinted by `color` (alpha included).
//
// Template properties: "sprite" ("AtlasName/spriteName", or the sprite name with "atlas"),
// "color" ("#RRGGBBAA"), "polygon" ([[x, y], ...] in local canvas units), "outlineWidth",
// "outlineColor", "raycastTarget", "type" ("Simple", "Sliced", "Filled"), "fillAmount",
// "preserveAspect".

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType {
    Simple,  // the sprite stretched over the rectangle
    Sliced,  // nine-slice: corners keep their size, edges and centre stretch (sprites with a border)
    Filled,  // horizontal fill from the left edge, `fillAmount` of the width
};

class Image : public Graphic {
    TORQLY_COMPONENT(Image)
public:
    ImageType type = ImageType::Simple;
    float fillAmount = 1;  // 0..1, Filled only
    // Simple sprites keep the sprite's width-to-height ratio inside the rectangle, placed by the pivot.
    bool preserveAspect = false;
    float outlineWidth = 0;               // canvas units; polygons only; 0 = no outline
    Color outlineColor = Color::white();  // its alpha is multiplied by the image's alpha

    const std::shared_ptr<const Sprite>& sprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<const Sprite> sprite);
    void SetSprite(std::nullptr_t) { _sprite.reset(); }
    // "AtlasName/spriteName" (the atlas name may contain '/', the sprite name may not). Missing
    // atlas or sprite: an error line, no sprite, and false.
    bool SetSprite(std::string_view atlasAndSprite);
    // "AtlasName/spriteName" of the current sprite, "" without one.
    std::string spriteName() const;

    // The outline of a polygon image in local canvas units (either winding); empty = rectangle.
    void SetPolygon(std::vector<Vector2> points);
    const std::vector<Vector2>& polygon() const { return _polygon; }
    // Sets the node's size to the sprite's size in pixels (one pixel per canvas unit).
    void SetNativeSize();

    bool Raycast(Vector2 worldPoint) const override;
    void Draw(RenderContext& context) const override;

    void Properties(PropertyArchive& archive) override;

private:
    void DrawSliced(RenderContext& context, const Matrix2D& world, Rect r) const;
    void DrawPolygon(RenderContext& context, const Matrix2D& world, Rect r) const;

    std::shared_ptr<const Sprite> _sprite;
    std::vector<Vector2> _polygon;
    std::vector<int> _triangles;  // triangulation of _polygon, made when it is set
};

std::string_view ToString(ImageType type);
bool ParseImageType(std::string_view text, ImageType& out);

}  // namespace engine
