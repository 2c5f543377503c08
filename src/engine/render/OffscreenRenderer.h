#pragma once
// Draws into an SDL surface in memory through its own rasteriser (SoftwareRaster). Needs no
// display and no SDL video initialisation: screenshots, headless runs that want pixels, and
// pixel tests.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"

struct SDL_Surface;

namespace engine {

class OffscreenRenderer final : public Renderer {
public:
    // nullptr (with an error line) when the surface cannot be made.
    static std::unique_ptr<OffscreenRenderer> Create(PixelSize size);
    ~OffscreenRenderer() override;

    RendererKind kind() const override { return RendererKind::Offscreen; }
    PixelSize outputSize() const override { return _size; }
    void Clear(Color color) override;
    bool ReadPixels(std::vector<std::uint8_t>& rgba, PixelSize& size) const override;

    // The pixel at (x, y), y down from the top; clear for positions outside the surface.
    Color PixelAt(int x, int y) const;
    SDL_Surface* surface() const { return _surface; }
    // zlib level of screenshots: the fastest; baked art keeps its own.
    static constexpr int SCREENSHOT_ZLIB_LEVEL = 1;
    // Appends the current surface as PNG to `png`; false when it cannot be encoded.
    bool EncodePNG(std::vector<std::uint8_t>& png) const;
    // Writes the current surface as PNG; false with an error line naming the file.
    bool SavePNG(const std::filesystem::path& file) const;

    RenderContext& context() override { return *_context; }

    explicit OffscreenRenderer(SDL_Surface* surface);  // use Create; takes the surface

private:
    PixelSize _size;
    SDL_Surface* _surface;
    std::unique_ptr<RenderContext> _context;  // draws into _surface
};

}  // namespace engine
