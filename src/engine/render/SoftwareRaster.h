#pragma once
// Triangles straight into a 32-bit ARGB surface in memory, for the renderers without a GPU (the
// offscreen surface, the software window). SDL's own software renderer blends each triangle through
// a temporary surface of its bounding box; this one walks each triangle's spans once.
//
// - Pixels whose centre lies inside a triangle are drawn, with a top-left rule on the edges, so the
//   triangles of one mesh meet without gaps or doubly blended seams.
// - Vertex colours are interpolated (a strip whose outer colour is transparent fades out: that is
//   how polygons get smooth edges), textures are premultiplied copies of bitmaps, sampled nearest
//   at about one texel per pixel or less and bilinearly where a texture is magnified.
// - Blending is SDL's BLEND mode: colour = source + destination times (1 - source alpha).
// - Triangles are collected and drawn at Flush by a few threads, each owning its stripes of rows
//   and drawing every triangle in order within them, so the pixels are the same as drawn by one.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

struct SDL_Surface;
struct SDL_Vertex;

namespace engine {

class SoftwareRaster {
public:
    // Premultiplied ARGB texels of a bitmap, made once per bitmap.
    struct Texture {
        int width = 0, height = 0;
        std::vector<std::uint32_t> texels;
    };
    // Nullptr when the surface cannot be read.
    static std::unique_ptr<Texture> MakeTexture(const SDL_Surface* surface);
    // A surface's pixels (a raster's target once its frame is flushed) as RGBA bytes, row after row;
    // `rgba` is resized to fit. False when SDL cannot convert them.
    static bool ReadRGBA(const SDL_Surface* surface, std::vector<std::uint8_t>& rgba);

    // `target` must be SDL_PIXELFORMAT_ARGB8888 and outlive the raster. `threads` 0: a few, by
    // the machine's cores.
    explicit SoftwareRaster(SDL_Surface* target, int threads = 0);
    ~SoftwareRaster();
    SoftwareRaster(const SoftwareRaster&) = delete;
    SoftwareRaster& operator=(const SoftwareRaster&) = delete;

    // Fills the whole target (after drawing what is pending).
    void Clear(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    // Queues triangles of `vertices` (screen pixels, y down; texture coordinates 0..1) by index
    // triples; the texture must live until Flush.
    void DrawTriangles(std::span<const SDL_Vertex> vertices, std::span<const int> indices,
                       const Texture* texture);
    // Draws everything queued into the target.
    void Flush();

private:
    struct Queued {
        int a, b, c;  // into _vertices
        const Texture* texture;
    };
    // Stripes of BAND_ROWS rows go round the bands, so a busy part of the screen is shared out.
    static constexpr int BAND_ROWS = 16;
    void Band(int band);
    void Triangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const Texture* texture,
                  int band);
    void Work(int band);

    SDL_Surface* _target;
    std::vector<SDL_Vertex> _vertices;
    std::vector<Queued> _queue;
    // Helper threads: each draws one band per flush; the calling thread draws band 0.
    int _bands = 1;
    std::vector<std::thread> _workers;
    std::mutex _mutex;
    std::condition_variable _start, _done;
    std::uint64_t _generation = 0;
    int _pending = 0;
    bool _stop = false;
};

}  // namespace engine
