#pragma once
// Draws into an SDL software surface in memory. Needs no display and no SDL video
// initialisation: screenshots, headless runs that want pixels, and pixel tests.

#include <filesystem>
#include <memory>

#include "engine/render/Renderer.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {

class OffscreenRenderer final : public Renderer {
public:
    // nullptr (with an error line) when the surface or the software renderer cannot be made.
    static std::unique_ptr<OffscreenRenderer> Create(PixelSize size);
    ~OffscreenRenderer() override;

    RendererKind kind() const override { return RendererKind::Offscreen; }
    PixelSize outputSize() const override { return _size; }
    void Clear(Color color) override;
    bool ReadPixels(std::vector<std::uint8_t>& rgba, PixelSize& size) const override;

    // The pixel at (x, y), y down from the top; clear for positions outside the surface.
    Color PixelAt(int x, int y) const;
    SDL_Surface* surface() const { return _surface; }
    // Writes the current surface as PNG; false with an error line naming the file.
    bool SavePNG(const std::filesystem::path& file) const;

    RenderContext& context() override { return *_context; }

    OffscreenRenderer(SDL_Surface* surface, SDL_Renderer* renderer);  // use Create

private:
    PixelSize _size;
    SDL_Surface* _surface;
    SDL_Renderer* _renderer;
    std::unique_ptr<RenderContext> _context;  // reset before _renderer goes: its textures belong to it
};

}  // namespace engine
