/*
 * Creates an SDL renderer for a window and narrows the drawing to a centred area when the window
 * is wider than the set aspect. SetMaxAspect and Clear both run ApplyArea, which compares the area
 * wanted for the current output with the one last handed to SDL, so a resize takes effect at the
 * next Clear. A frame is therefore Clear, drawing through the context, then Present.
 */
#include "engine/render/WindowRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "engine/render/Window.h"

namespace engine {

std::unique_ptr<WindowRenderer> WindowRenderer::Create(Window& window, bool vsync) {
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* renderer = SDL_CreateRenderer(window.sdl(), -1, flags);
    bool accelerated = renderer != nullptr;
    if (!renderer) {
        Log::Warning(std::string("[Render] no accelerated renderer (") + SDL_GetError() +
                     "); using software");
        renderer = SDL_CreateRenderer(window.sdl(), -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        Log::Error(std::string("[Render] cannot create a window renderer: ") + SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        // The flags SDL reports replace the guess made from which creation call succeeded.
        accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
        Log::Info(std::string("[Render] window renderer: ") + info.name);
    }
    return std::make_unique<WindowRenderer>(renderer, accelerated);
}

WindowRenderer::WindowRenderer(SDL_Renderer* renderer, bool accelerated)
    : _renderer(renderer), _accelerated(accelerated), _context(std::make_unique<RenderContext>(renderer)) {}

WindowRenderer::~WindowRenderer() {
    // Members are destroyed only after this body, which would be too late for the context.
    _context.reset();
    SDL_DestroyRenderer(_renderer);
}

PixelSize WindowRenderer::FullSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    return {w, h};
}

PixelSize WindowRenderer::AreaFor(PixelSize full, float maxAspect) {
    // For 1920 x 1080 and a limit of 1.5 the test is 1920 <= 1620, which fails, so the area
    // becomes 1620 x 1080.
    if (maxAspect <= 0 || full.height <= 0 || full.width <= full.height * maxAspect) return full;
    return {std::max(1, static_cast<int>(std::lround(full.height * maxAspect))), full.height};
}

PixelSize WindowRenderer::outputSize() const {
    return AreaFor(FullSize(), _maxAspect);
}

void WindowRenderer::SetMaxAspect(float widthOverHeight) {
    _maxAspect = widthOverHeight;
    ApplyArea();
}

void WindowRenderer::ApplyArea() {
    PixelSize full = FullSize();
    PixelSize area = AreaFor(full, _maxAspect);
    // SDL takes 0 x 0 as "no logical size", which is what an area filling the output needs.
    PixelSize wanted = area == full ? PixelSize{0, 0} : area;
    if (wanted == _applied) return;
    // At the area's own pixel size SDL's scale stays 1: the area is centred, not stretched.
    SDL_RenderSetLogicalSize(_renderer, wanted.width, wanted.height);
    _applied = wanted;
}

void WindowRenderer::Clear(Color color) {
    ApplyArea();
    SDL_SetRenderDrawColor(_renderer, Color::ToByte(color.r), Color::ToByte(color.g), Color::ToByte(color.b),
                           Color::ToByte(color.a));
    SDL_RenderClear(_renderer);
}

void WindowRenderer::Present() {
    SDL_RenderPresent(_renderer);
}

bool WindowRenderer::ReadPixels(std::vector<std::uint8_t>& rgba, PixelSize& size) const {
    size = outputSize();
    rgba.resize(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4);
    // RGBA32 means the bytes R, G, B, A in memory on either endianness, so a row is width * 4
    // bytes.
    return SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), size.width * 4) == 0;
}

}  // namespace engine
