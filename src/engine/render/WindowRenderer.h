#pragma once
// Draws into a window: an accelerated SDL renderer when the driver offers one. Otherwise the frame
// is drawn in memory by our own rasteriser (as offscreen) and handed to SDL's software renderer as
// one texture per frame, which costs far less than SDL drawing every triangle. With a widest shape set, a
// window wider than that shape draws the game in a centred area of the full height and that shape (bars
// beside it take the clear colour), one pixel per pixel so it stays sharp; SDL maps pointer events into the
// area.

#include <memory>

#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Window;

class WindowRenderer final : public Renderer {
public:
    // nullptr with an error line when no renderer at all can be made for the window.
    static std::unique_ptr<WindowRenderer> Create(Window& window, bool vsync);
    ~WindowRenderer() override;

    RendererKind kind() const override { return RendererKind::Window; }
    PixelSize outputSize() const override;
    void Clear(Color color) override;
    void Present() override;
    // Reads the back buffer: valid between drawing and Present.
    bool ReadPixels(std::vector<std::uint8_t>& rgba, PixelSize& size) const override;
    RenderContext& context() override { return *_context; }
    bool accelerated() const { return _accelerated; }
    // Width over height of the widest drawing area; 0 or less: the whole window.
    void SetMaxAspect(float widthOverHeight);
    float maxAspect() const { return _maxAspect; }
    // The drawing area for a window output of `full` pixels.
    static PixelSize AreaFor(PixelSize full, float maxAspect);

    WindowRenderer(SDL_Renderer* renderer, bool accelerated);  // use Create

private:
    SDL_Renderer* _renderer;
    bool _accelerated;
    // Without acceleration: the frame in memory and the streaming texture that shows it.
    SDL_Surface* _frame = nullptr;
    SDL_Texture* _frameTexture = nullptr;
    Color _clearColor = Color::black();
    std::unique_ptr<RenderContext> _context;  // reset before _renderer goes: its textures belong to it
    void FitFrame();
    float _maxAspect = 0;
    PixelSize _applied{0, 0};  // the logical size handed to SDL; 0 x 0: none
    PixelSize FullSize() const;
    void ApplyArea();
};

}  // namespace engine
