#include "engine/render/WindowRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "engine/render/SoftwareRaster.h"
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
    : _renderer(renderer), _accelerated(accelerated) {
    if (_accelerated) {
        _context = std::make_unique<RenderContext>(renderer);
    } else {
        FitFrame();
    }
}

WindowRenderer::~WindowRenderer() {
    _context.reset();
    if (_frameTexture) SDL_DestroyTexture(_frameTexture);
    if (_frame) SDL_FreeSurface(_frame);
    SDL_DestroyRenderer(_renderer);
}

void WindowRenderer::FitFrame() {
    const PixelSize size = outputSize();
    if (_frame && _frame->w == size.width && _frame->h == size.height) return;
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, size.width), std::max(1, size.height),
                                                        32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* texture = frame ? SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888,
                                                     SDL_TEXTUREACCESS_STREAMING, frame->w, frame->h)
                                 : nullptr;
    if (!frame || !texture) {
        Log::Error(std::string("[Render] cannot make the window's frame: ") + SDL_GetError());
        if (frame) SDL_FreeSurface(frame);
        if (!_context) _context = std::make_unique<RenderContext>();  // draws nothing rather than crash
        return;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    // The context (and with it its textures) is remade for the new frame; a resize is rare.
    _context = std::make_unique<RenderContext>(frame);
    if (_frameTexture) SDL_DestroyTexture(_frameTexture);
    if (_frame) SDL_FreeSurface(_frame);
    _frame = frame;
    _frameTexture = texture;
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
    if (!_accelerated) {
        FitFrame();
        _clearColor = color;
        _context->Clear(color);
        return;
    }
    SDL_SetRenderDrawColor(_renderer, Color::ToByte(color.r), Color::ToByte(color.g), Color::ToByte(color.b),
                           Color::ToByte(color.a));
    SDL_RenderClear(_renderer);
}

void WindowRenderer::Present() {
    if (!_accelerated && _frame && _frameTexture) {
        _context->Flush();
        SDL_UpdateTexture(_frameTexture, nullptr, _frame->pixels, _frame->pitch);
        if (!(_applied == PixelSize{0, 0})) {  // bars beside the area take the clear colour
            SDL_SetRenderDrawColor(_renderer, Color::ToByte(_clearColor.r), Color::ToByte(_clearColor.g),
                                   Color::ToByte(_clearColor.b), 255);
            SDL_RenderClear(_renderer);
        }
        SDL_RenderCopy(_renderer, _frameTexture, nullptr, nullptr);
    }
    SDL_RenderPresent(_renderer);
}

bool WindowRenderer::ReadPixels(std::vector<std::uint8_t>& rgba, PixelSize& size) const {
    if (!_accelerated && _frame) {
        _context->Flush();
        size = {_frame->w, _frame->h};
        return SoftwareRaster::ReadRGBA(_frame, rgba);
    }
    size = outputSize();
    rgba.resize(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4);
    return SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), size.width * 4) == 0;
}

}  // namespace engine
