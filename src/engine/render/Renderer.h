#pragma once
// Where frames go: a window, an offscreen surface, or nowhere. Each renderer owns the context
// graphics draw through, and with it the textures uploaded for it; a new renderer starts with
// no textures and uploads again on first draw.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/Math.h"
#include "engine/render/RenderContext.h"

namespace engine {

enum class RendererKind {
    None,       // draws nothing and costs nothing (pure headless runs)
    Offscreen,  // a software surface in memory: screenshots and pixel tests, no display needed
    Window,     // an SDL window, accelerated when the driver allows, software otherwise
};

std::string_view ToString(RendererKind kind);

struct PixelSize {
    int width = 0, height = 0;
    constexpr bool operator==(const PixelSize&) const = default;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual RendererKind kind() const = 0;
    // Size of the drawing area in pixels.
    virtual PixelSize outputSize() const = 0;
    // Clears the whole drawing area.
    virtual void Clear(Color color) = 0;
    // Shows the frame (windows); nothing for the others.
    virtual void Present() {}
    // The frame drawn so far as RGBA bytes, row-major, top row first. False when the renderer
    // keeps no pixels (none) or cannot read them back.
    virtual bool ReadPixels(std::vector<std::uint8_t>& rgba, PixelSize& size) const = 0;

    // The context graphics draw through on this renderer.
    virtual RenderContext& context() = 0;
};

}  // namespace engine
