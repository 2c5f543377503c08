#pragma once
// Draws into a window: an accelerated SDL renderer when the driver offers one, the software
// renderer otherwise.

#include <memory>

#include "engine/render/Renderer.h"

struct SDL_Renderer;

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

    WindowRenderer(SDL_Renderer* renderer, bool accelerated);  // use Create

private:
    SDL_Renderer* _renderer;
    bool _accelerated;
    std::unique_ptr<RenderContext> _context;  // reset before _renderer goes: its textures belong to it
};

}  // namespace engine
