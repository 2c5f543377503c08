#include "engine/render/RenderContext.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Bitmap.h"
#include "engine/ui/Camera.h"

namespace engine {
namespace {

SDL_Color ToSDL(Color c) {
    return {Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b), Color::ToByte(c.a)};
}

Vector2 Perp(Vector2 d) {
    return {-d.y, d.x};
}

// An upright transform lands shared edges on whole pixels: two quads meeting at a fractional edge
// would otherwise each be cut to whole pixels on their own (SDL's software renderer turns quads
// into rectangle blits and truncates their corners and sizes), leaving a gap or a doubly blended
// line between them.
bool Upright(const Matrix2D& screen) {
    return screen.b == 0 && screen.c == 0;
}

Vector2 Snap(Vector2 p) {
    return {std::round(p.x), std::round(p.y)};
}

}  // namespace

RenderContext::RenderContext(SDL_Renderer* renderer) : _renderer(renderer), _camera(&Camera::main()) {
    if (_renderer) SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

RenderContext::RenderContext(SDL_Surface* target)
    : _raster(target ? std::make_unique<SoftwareRaster>(target) : nullptr), _camera(&Camera::main()) {}

RenderContext::~RenderContext() {
    for (auto& [id, entry] : _textures)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
}

void RenderContext::Flush() {
    if (_raster) _raster->Flush();
}

void RenderContext::Clear(Color color) {
    if (_raster)
        _raster->Clear(Color::ToByte(color.r), Color::ToByte(color.g), Color::ToByte(color.b),
                       Color::ToByte(color.a));
}

void RenderContext::BeginFrame(const Camera& camera) {
    Flush();  // queued triangles may still point at textures about to be freed
    _camera = &camera;
    _stats = {};
    std::erase_if(_textures, [](auto& item) {
        if (!item.second.bitmap.expired()) return false;
        if (item.second.texture) SDL_DestroyTexture(item.second.texture);
        return true;
    });
}

Matrix2D RenderContext::ToScreen(const Matrix2D& m) const {
    const float s = _camera->scaleFactor();
    const Vector2 screen = _camera->screenSize();
    return {s * m.a, -s * m.b, s * m.c, -s * m.d, s * m.tx + screen.x / 2, screen.y / 2 - s * m.ty};
}

const RenderContext::Entry* RenderContext::TextureFor(const Bitmap& bitmap) {
    auto it = _textures.find(bitmap.id());
    if (it != _textures.end()) return &it->second;
    Entry entry{bitmap.weak_from_this(), nullptr, nullptr};
    if (_raster) {
        entry.soft = SoftwareRaster::MakeTexture(bitmap.surface());
        if (!entry.soft) return nullptr;
    } else {
        entry.texture = SDL_CreateTextureFromSurface(_renderer, bitmap.surface());
        if (!entry.texture) return nullptr;
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
    }
    ++_stats.textureUploads;
    return &_textures.emplace(bitmap.id(), std::move(entry)).first->second;
}

void RenderContext::Submit(const Entry* texture, int vertexCount, std::span<const int> indices) {
    if (_raster) {
        _raster->DrawTriangles(
            std::span<const SDL_Vertex>(_vertices.data(), static_cast<std::size_t>(vertexCount)), indices,
            texture ? texture->soft.get() : nullptr);
    } else {
        SDL_RenderGeometry(_renderer, texture ? texture->texture : nullptr, _vertices.data(), vertexCount,
                           indices.data(), static_cast<int>(indices.size()));
    }
    ++_stats.drawCalls;
    _stats.triangles += static_cast<int>(indices.size() / 3);
}

void RenderContext::FillRect(const Matrix2D& world, const Rect& local, Color color) {
    if (!drawsPixels() || color.a <= 0) return;
    int quad[6];
    QuadIndices(world, 0, 1, 2, 3, quad);
    Matrix2D m = ToScreen(world);
    SDL_Color c = ToSDL(color);
    _vertices.resize(4);
    const Vector2 corners[4] = {{local.xMin(), local.yMin()},
                                {local.xMax(), local.yMin()},
                                {local.xMin(), local.yMax()},
                                {local.xMax(), local.yMax()}};
    const bool snap = Upright(m);
    for (int i = 0; i < 4; ++i) {
        Vector2 p = m.MultiplyPoint(corners[i]);
        if (snap) p = Snap(p);
        _vertices[static_cast<std::size_t>(i)] = {{p.x, p.y}, c, {0, 0}};
    }
    Submit(nullptr, 4, quad);
}

void RenderContext::DrawImage(const Matrix2D& world, const Rect& local, const Bitmap& bitmap,
                              const PixelRect& pixels, Color tint) {
    if (!drawsPixels() || tint.a <= 0 || bitmap.width() <= 0 || bitmap.height() <= 0) return;
    const float iw = 1.0f / static_cast<float>(bitmap.width()),
                ih = 1.0f / static_cast<float>(bitmap.height());
    const float u0 = static_cast<float>(pixels.x) * iw, u1 = static_cast<float>(pixels.x + pixels.width) * iw;
    const float v0 = static_cast<float>(pixels.y) * ih,
                v1 = static_cast<float>(pixels.y + pixels.height) * ih;
    const MeshVertex quad[4] = {{{local.xMin(), local.yMin()}, {u0, v1}},
                                {{local.xMax(), local.yMin()}, {u1, v1}},
                                {{local.xMin(), local.yMax()}, {u0, v0}},
                                {{local.xMax(), local.yMax()}, {u1, v0}}};
    int indices[6];
    QuadIndices(world, 0, 1, 2, 3, indices);
    DrawMesh(world, quad, indices, &bitmap, tint);
}

void RenderContext::QuadIndices(const Matrix2D& world, int bottomLeft, int bottomRight, int topLeft,
                                int topRight, int out[6]) {
    // Screen y runs down, so local top is screen top unless the transform mirrors y; likewise x.
    if (world.a < 0) {
        std::swap(bottomLeft, bottomRight);
        std::swap(topLeft, topRight);
    }
    if (world.d < 0) {
        std::swap(bottomLeft, topLeft);
        std::swap(bottomRight, topRight);
    }
    const int order[6] = {topLeft, topRight, bottomRight, topLeft, bottomRight, bottomLeft};
    std::copy(order, order + 6, out);
}

void RenderContext::DrawMesh(const Matrix2D& world, std::span<const MeshVertex> vertices,
                             std::span<const int> indices, const Bitmap* bitmap, Color tint) {
    if (!drawsPixels() || tint.a <= 0 || vertices.empty() || indices.size() < 3) return;
    const Entry* texture = nullptr;
    if (bitmap) {
        texture = TextureFor(*bitmap);
        if (!texture) return;
    }
    Matrix2D m = ToScreen(world);
    SDL_Color c = ToSDL(tint);
    // SDL's software renderer blits two triangles that form an upright rectangle as a plain
    // rectangle copy, which keeps flips but loses a quarter-turn of the texture. Under a rotated
    // transform a shift of a few thousandths of a pixel per vertex keeps such quads triangles.
    const bool upright = Upright(m);
    const bool turned = texture && !upright;
    // The rectangle blit also truncates each texture coordinate times the texture size to a whole
    // texel, and u = x / width times width can come out a hair under x, which starts a slice one
    // texel early. A thousandth of a texel forward keeps it on its own texel and shows nowhere.
    const float du = bitmap ? 1.0f / (1024.0f * static_cast<float>(bitmap->width())) : 0.0f;
    const float dv = bitmap ? 1.0f / (1024.0f * static_cast<float>(bitmap->height())) : 0.0f;
    _vertices.resize(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        Vector2 p = m.MultiplyPoint(vertices[i].position);
        if (upright) p = Snap(p);
        if (turned) p.x += static_cast<float>(i % 64) / 4096.0f;
        const Vector2 uv = vertices[i].uv;
        _vertices[i] = {{p.x, p.y}, c, {std::min(uv.x + du, 1.0f), std::min(uv.y + dv, 1.0f)}};
    }
    Submit(texture, static_cast<int>(vertices.size()), indices);
}

void RenderContext::FillPolygon(const Matrix2D& world, std::span<const Vector2> points,
                                std::span<const int> triangles, Color color) {
    if (!drawsPixels() || color.a <= 0 || points.size() < 3 || triangles.size() < 3) return;
    Matrix2D m = ToScreen(world);
    SDL_Color c = ToSDL(color);
    _vertices.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        Vector2 p = m.MultiplyPoint(points[i]);
        _vertices[i] = {{p.x, p.y}, c, {0, 0}};
    }
    Submit(nullptr, static_cast<int>(points.size()), triangles);
}

void RenderContext::StrokePolyline(const Matrix2D& world, std::span<const Vector2> points, bool closed,
                                   float width, Color color) {
    const std::size_t n = points.size();
    if (!drawsPixels() || color.a <= 0 || width <= 0 || n < 2) return;
    const float half = width / 2;
    Matrix2D m = ToScreen(world);
    SDL_Color c = ToSDL(color);
    _vertices.resize(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        const bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
        Vector2 p = points[i];
        Vector2 nPrev = hasPrev ? Perp((p - points[(i + n - 1) % n]).normalized()) : Vector2{};
        Vector2 nNext = hasNext ? Perp((points[(i + 1) % n] - p).normalized()) : Vector2{};
        if (!hasPrev) nPrev = nNext;
        if (!hasNext) nNext = nPrev;
        Vector2 miter = (nPrev + nNext).normalized();
        float length = half;
        if (miter.sqrMagnitude() < 0.5f) {
            miter = nPrev;  // the line doubles back: square it off
        } else {
            float cosine = Vector2::Dot(miter, nPrev);
            // Sharp corners would spike far out; cap the mitre at twice the width.
            length = cosine > 0.25f ? half / cosine : half * 4;
        }
        Vector2 outer = m.MultiplyPoint(p + miter * length), inner = m.MultiplyPoint(p - miter * length);
        _vertices[2 * i] = {{outer.x, outer.y}, c, {0, 0}};
        _vertices[2 * i + 1] = {{inner.x, inner.y}, c, {0, 0}};
    }
    const std::size_t segments = closed ? n : n - 1;
    _indices.clear();
    for (std::size_t s = 0; s < segments; ++s) {
        int a = static_cast<int>(2 * s), b = static_cast<int>(2 * ((s + 1) % n));
        _indices.insert(_indices.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
    Submit(nullptr, static_cast<int>(n * 2), _indices);
}

}  // namespace engine
