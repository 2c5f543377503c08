#include "engine/ui/Image.h"

#include "core/Log.h"
#include "engine/Node.h"
#include "engine/PropertyArchive.h"
#include "engine/render/Polygon.h"
#include "engine/render/RenderContext.h"
#include "engine/render/SpriteAtlas.h"

namespace engine {

std::string_view ToString(ImageType type) {
    switch (type) {
        case ImageType::Simple:
            return "Simple";
        case ImageType::Sliced:
            return "Sliced";
        case ImageType::Filled:
            return "Filled";
    }
    return "Simple";
}

// Compares with the ToString names, so the two directions cannot drift apart. The match is
// case-sensitive, and out keeps its value when nothing matches.
bool ParseImageType(std::string_view text, ImageType& out) {
    for (ImageType t : {ImageType::Simple, ImageType::Sliced, ImageType::Filled}) {
        if (ToString(t) == text) {
            out = t;
            return true;
        }
    }
    return false;
}

void Image::SetSprite(std::shared_ptr<const Sprite> sprite) {
    _sprite = std::move(sprite);
}

bool Image::SetSprite(std::string_view atlasAndSprite) {
    // Splits at the last slash: "ui/icons/star" gives atlas "ui/icons" and sprite "star". A slash
    // at either end would leave one of the names empty and is rejected like a missing one.
    auto slash = atlasAndSprite.rfind('/');
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == atlasAndSprite.size()) {
        Log::Error("[Image] sprite needs \"AtlasName/spriteName\": " + std::string(atlasAndSprite));
        _sprite.reset();
        return false;
    }
    // A failed lookup also replaces the previous sprite, so the image never keeps showing an old
    // one under a new name.
    _sprite = SpriteAtlas::FindSprite(atlasAndSprite.substr(0, slash), atlasAndSprite.substr(slash + 1));
    return _sprite != nullptr;
}

std::string Image::spriteName() const {
    return _sprite ? _sprite->atlasName + "/" + _sprite->name : std::string();
}

void Image::SetPolygon(std::vector<Vector2> points) {
    _polygon = std::move(points);
    // The old triangles index the old points and must go before new ones are made. With fewer than
    // three points the list stays empty and there is nothing to fill.
    _triangles.clear();
    if (_polygon.size() >= 3 && !Polygon::Triangulate(_polygon, _triangles))
        Log::Warning("[Image] polygon of " + (node() ? node()->GetPath() : std::string("?")) +
                     " is not a simple outline; drawn as a fan");
}

void Image::SetNativeSize() {
    if (_sprite && node()) node()->SetSize(_sprite->size());
}

bool Image::Raycast(Vector2 worldPoint) const {
    // Fewer than three points enclose no area, so the whole rectangle takes the hit instead.
    if (_polygon.size() < 3) return Graphic::Raycast(worldPoint);
    return Polygon::Contains(_polygon, node()->InverseTransformPoint(worldPoint));
}

void Image::Draw(RenderContext& context) const {
    // The outline can be skipped here too, because its alpha is multiplied by this one.
    if (!context.drawsPixels() || color.a <= 0) return;
    const Matrix2D world = node()->localToWorld();
    Rect r = node()->rect();
    // From here on a polygon image ignores type, fillAmount and preserveAspect.
    if (!_polygon.empty()) {
        DrawPolygon(context, world, r);
        return;
    }
    const Sprite* s = _sprite.get();
    if (type == ImageType::Filled) {
        // The field is public and may be set out of range by code, so it is clamped here as well
        // as on reading.
        const float fill = Clamp01(fillAmount);
        if (fill <= 0) return;
        r.width *= fill;
        if (!s) {
            context.FillRect(world, r, color);
            return;
        }
        // The texture is cut at the same fraction as the rectangle, so nothing stretches.
        const float pw = static_cast<float>(s->bitmap->width()), ph = static_cast<float>(s->bitmap->height());
        const float u0 = static_cast<float>(s->region.x) / pw;
        // With a region at x 64, 128 wide, in a 256-pixel bitmap, a fill of 0.25 gives u0 = 64/256
        // = 0.25 and u1 = (64 + 32)/256 = 0.375, while a rectangle 200 wide shrinks to 50.
        const float u1 = (static_cast<float>(s->region.x) + static_cast<float>(s->region.width) * fill) / pw;
        const float v0 = static_cast<float>(s->region.y) / ph;
        const float v1 = static_cast<float>(s->region.y + s->region.height) / ph;
        // Vertices run bottom-left, bottom-right, top-left, top-right. The bottom pair takes v1
        // because texture rows run down while the rectangle's y runs up.
        const MeshVertex quad[4] = {{{r.xMin(), r.yMin()}, {u0, v1}},
                                    {{r.xMax(), r.yMin()}, {u1, v1}},
                                    {{r.xMin(), r.yMax()}, {u0, v0}},
                                    {{r.xMax(), r.yMax()}, {u1, v0}}};
        int indices[6];
        RenderContext::QuadIndices(world, 0, 1, 2, 3, indices);
        context.DrawMesh(world, quad, indices, s->bitmap.get(), color);
        return;
    }
    if (!s) {
        context.FillRect(world, r, color);
        return;
    }
    // A sprite without a border has nothing to slice and falls through to the stretched drawing,
    // where preserveAspect applies.
    if (type == ImageType::Sliced && !s->border.empty()) {
        DrawSliced(context, world, r);
        return;
    }
    // The size checks keep both divisions below away from zero.
    if (preserveAspect && s->region.height > 0 && r.height > 0 && r.width > 0) {
        const float spriteRatio = static_cast<float>(s->region.width) / static_cast<float>(s->region.height);
        const Vector2 pivot = node()->pivot;
        if (r.width / r.height > spriteRatio) {
            float old = r.width;
            r.width = r.height * spriteRatio;
            // The pivot shares out the freed space. A square sprite in a 200 by 100 rectangle
            // becomes 100 wide; pivot 0 keeps it at the left, 0.5 moves it by 50, and 1 moves it
            // by 100 to the right edge.
            r.x += (old - r.width) * pivot.x;
        } else {
            float old = r.height;
            r.height = r.width / spriteRatio;
            r.y += (old - r.height) * pivot.y;
        }
    }
    context.DrawImage(world, r, *s->bitmap, s->region, color);
}

void Image::DrawSliced(RenderContext& context, const Matrix2D& world, Rect r) const {
    const Sprite& s = *_sprite;
    SpriteBorder b = s.border;
    // A rectangle smaller than its borders shrinks them in proportion instead of overlapping.
    if (b.left + b.right > r.width && b.left + b.right > 0) {
        // Borders of 20 and 20 in a rectangle 20 wide give k = 0.5, so each becomes 10 and the
        // middle column has no width.
        float k = r.width / (b.left + b.right);
        b.left *= k;
        b.right *= k;
    }
    if (b.bottom + b.top > r.height && b.bottom + b.top > 0) {
        float k = r.height / (b.bottom + b.top);
        b.bottom *= k;
        b.top *= k;
    }
    const float xs[4] = {r.xMin(), r.xMin() + b.left, r.xMax() - b.right, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + b.bottom, r.yMax() - b.top, r.yMax()};
    const float pw = static_cast<float>(s.bitmap->width()), ph = static_cast<float>(s.bitmap->height());
    const PixelRect& g = s.region;
    const float gx = static_cast<float>(g.x), gy = static_cast<float>(g.y);
    const float gw = static_cast<float>(g.width), gh = static_cast<float>(g.height);
    // Uses the sprite's own border, not the shrunk copy b: a squeezed corner still shows its whole
    // picture, only smaller.
    const float us[4] = {gx / pw, (gx + s.border.left) / pw, (gx + gw - s.border.right) / pw, (gx + gw) / pw};
    // Texture rows run down: the rectangle's bottom edge is the region's last row.
    const float vs[4] = {(gy + gh) / ph, (gy + gh - s.border.bottom) / ph, (gy + s.border.top) / ph, gy / ph};
    MeshVertex vertices[16];
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            vertices[row * 4 + col] = {{xs[col], ys[row]}, {us[col], vs[row]}};
    // Nine cells of two triangles each, three indices per triangle: 9 * 6 = 54.
    int indices[54];
    int k = 0;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Lower-left vertex of the cell in the 4 by 4 grid. Row 1, column 2 gives 6, and its
            // cell uses vertices 6, 7, 10 and 11.
            const int a = row * 4 + col;
            RenderContext::QuadIndices(world, a, a + 1, a + 4, a + 5, indices + k);
            k += 6;
        }
    }
    context.DrawMesh(world, vertices, indices, s.bitmap.get(), color);
}

void Image::DrawPolygon(RenderContext& context, const Matrix2D& world, Rect r) const {
    if (_polygon.size() >= 3 && !_triangles.empty()) {
        if (_sprite) {
            // The sprite spans the node's rectangle; the polygon cuts its shape out of it.
            thread_local std::vector<MeshVertex> mesh;
            // The buffer is shared by all polygon images on this thread and keeps its capacity, so
            // it has to be emptied before each use.
            mesh.clear();
            const Sprite& s = *_sprite;
            const float pw = static_cast<float>(s.bitmap->width()),
                        ph = static_cast<float>(s.bitmap->height());
            // One vertex per outline point in the same order, because _triangles indexes the
            // points by position.
            for (Vector2 p : _polygon) {
                float tx = r.width > 0 ? (p.x - r.xMin()) / r.width : 0;
                // Measured from the top edge down, to match the texture rows. A rectangle without
                // height maps every point to the region's first row instead of dividing by zero.
                float ty = r.height > 0 ? (r.yMax() - p.y) / r.height : 0;
                mesh.push_back(
                    {p,
                     {(static_cast<float>(s.region.x) + tx * static_cast<float>(s.region.width)) / pw,
                      (static_cast<float>(s.region.y) + ty * static_cast<float>(s.region.height)) / ph}});
            }
            context.DrawMesh(world, mesh, _triangles, s.bitmap.get(), color);
        } else {
            context.FillPolygon(world, _polygon, _triangles, color);
        }
    }
    // The outline does not depend on the triangles, so two points are enough to draw it.
    if (outlineWidth > 0 && _polygon.size() >= 2) {
        Color c = outlineColor;
        c.a *= color.a;
        context.StrokePolyline(world, _polygon, true, outlineWidth, c);
    }
}

void Image::Properties(PropertyArchive& a) {
    Graphic::Properties(a);
    a.Enum("imageType", type, {"Simple", "Sliced", "Filled"});
    a.Property("fillAmount", fillAmount);
    if (a.reading()) fillAmount = Clamp01(fillAmount);
    a.Property("preserveAspect", preserveAspect);
    a.OptionalProperty("outlineWidth", outlineWidth, 0.0f);
    if (a.reading() || outlineWidth > 0) a.Property("outlineColor", outlineColor);

    std::vector<Vector2> points = a.writing() ? _polygon : std::vector<Vector2>{};
    if (a.reading() || !_polygon.empty()) a.Property("polygon", points);
    if (a.reading() && a.Has("polygon")) SetPolygon(std::move(points));

    // "Atlas/sprite" is written; a template may also name the atlas apart ("atlas" beside "sprite").
    std::string written = a.writing() ? spriteName() : std::string();
    std::string_view sprite = written;
    a.Property("sprite", sprite);
    if (a.reading() && a.Has("sprite")) {
        std::string_view atlas;
        a.Property("atlas", atlas);
        if (sprite.empty()) {
            _sprite.reset();
        } else if (a.Has("atlas")) {
            _sprite = SpriteAtlas::FindSprite(atlas, sprite);
        } else {
            SetSprite(sprite);
        }
    }
}

}  // namespace engine
