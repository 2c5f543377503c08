#pragma once
// What graphics draw through: textured quads, meshes, filled rectangles and polygons, strokes,
// each given in a node's local space with its world transform. Positions go through the UI
// camera (canvas units, y up) to screen pixels. A context belongs to one renderer; it uploads
// bitmaps to textures of that renderer on first use and frees them when the bitmap is gone or
// the renderer closes. A context on a surface in memory draws into it itself (SoftwareRaster),
// its textures being premultiplied copies of the bitmaps. A context with neither accepts every
// call and draws nothing.

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/Math.h"
#include "engine/render/SoftwareRaster.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

class Bitmap;
class Camera;

// A rectangle of whole pixels in a bitmap, origin at the top-left corner, y down.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const PixelRect&) const = default;
};

// A vertex in local space with its texture coordinate (0..1 across the bitmap, v down).
struct MeshVertex {
    Vector2 position;
    Vector2 uv;
};

struct RenderStats {
    int drawCalls = 0;       // geometry submissions this frame
    int triangles = 0;       // triangles submitted this frame
    int textureUploads = 0;  // bitmaps turned into textures this frame
};

class RenderContext {
public:
    explicit RenderContext(SDL_Renderer* renderer = nullptr);
    // Draws into `target` (SDL_PIXELFORMAT_ARGB8888, outliving the context) without an SDL renderer.
    explicit RenderContext(SDL_Surface* target);
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    // Starts a frame: the camera used for every call until the next frame (it must outlive the
    // frame), statistics reset, textures of bitmaps that died since are freed.
    void BeginFrame(const Camera& camera);
    // Finishes the frame's drawing (a context on a surface draws what it has queued).
    void Flush();
    // A context on a surface: fills all of it, dropping what is queued. Others: nothing.
    void Clear(Color color);
    const Camera& camera() const { return *_camera; }
    bool drawsPixels() const { return _renderer != nullptr || _raster != nullptr; }
    const RenderStats& stats() const { return _stats; }
    // Textures currently held (one per live bitmap drawn through this context).
    int textureCount() const { return static_cast<int>(_textures.size()); }

    // `local` is a rectangle in the node's space (y up); `world` the node's local-to-world matrix.
    void FillRect(const Matrix2D& world, const Rect& local, Color color);
    // The `pixels` region of the bitmap stretched over `local`; the region's top row lands on
    // local.yMax(). `tint` multiplies the texels.
    void DrawImage(const Matrix2D& world, const Rect& local, const Bitmap& bitmap, const PixelRect& pixels,
                   Color tint);
    // Triangles over local-space vertices, textured when a bitmap is given, else filled.
    void DrawMesh(const Matrix2D& world, std::span<const MeshVertex> vertices, std::span<const int> indices,
                  const Bitmap* bitmap, Color tint);
    // A filled simple polygon (either winding) given with its triangulation (Polygon::Triangulate).
    void FillPolygon(const Matrix2D& world, std::span<const Vector2> points, std::span<const int> triangles,
                     Color color);
    // A line of `width` canvas units centred on the outline, mitred at the corners.
    void StrokePolyline(const Matrix2D& world, std::span<const Vector2> points, bool closed, float width,
                        Color color);

    // The six indices of a quad's two triangles, given its corners' vertex indices in local
    // space (y up). Ordered from the corner that lands top-left on screen, the way SDL's software
    // renderer recognises a textured quad as a rectangle blit, several times cheaper than
    // rasterising its triangles.
    static void QuadIndices(const Matrix2D& world, int bottomLeft, int bottomRight, int topLeft, int topRight,
                            int out[6]);

private:
    struct Entry;
    const Entry* TextureFor(const Bitmap& bitmap);
    Matrix2D ToScreen(const Matrix2D& world) const;
    void Submit(const Entry* texture, int vertexCount, std::span<const int> indices);

    struct Entry {
        std::weak_ptr<const Bitmap> bitmap;
        SDL_Texture* texture = nullptr;                 // with an SDL renderer
        std::unique_ptr<SoftwareRaster::Texture> soft;  // with a surface
    };
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<SoftwareRaster> _raster;
    const Camera* _camera;
    std::unordered_map<std::uint64_t, Entry> _textures;
    std::vector<SDL_Vertex> _vertices;  // scratch, reused across calls
    std::vector<int> _indices;
    RenderStats _stats;
};

}  // namespace engine
