#include "engine/render/OffscreenRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include "core/Log.h"

namespace engine {

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::Create(PixelSize size) {
    if (size.width <= 0 || size.height <= 0) {
        Log::Error("[Render] offscreen surface needs a positive size, got " + std::to_string(size.width) +
                   "x" + std::to_string(size.height));
        return nullptr;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        Log::Error(std::string("[Render] cannot create offscreen surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        Log::Error(std::string("[Render] cannot create software renderer: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::make_unique<OffscreenRenderer>(surface, renderer);
}

OffscreenRenderer::OffscreenRenderer(SDL_Surface* surface, SDL_Renderer* renderer)
    : _size{surface->w, surface->h},
      _surface(surface),
      _renderer(renderer),
      _context(std::make_unique<RenderContext>(renderer)) {}

OffscreenRenderer::~OffscreenRenderer() {
    _context.reset();
    SDL_DestroyRenderer(_renderer);
    SDL_FreeSurface(_surface);
}

void OffscreenRenderer::Clear(Color color) {
    SDL_SetRenderDrawColor(_renderer, Color::ToByte(color.r), Color::ToByte(color.g), Color::ToByte(color.b),
                           Color::ToByte(color.a));
    SDL_RenderClear(_renderer);
}

bool OffscreenRenderer::ReadPixels(std::vector<std::uint8_t>& rgba, PixelSize& size) const {
    size = _size;
    rgba.resize(static_cast<std::size_t>(_size.width) * static_cast<std::size_t>(_size.height) * 4);
    SDL_RenderFlush(_renderer);
    return SDL_ConvertPixels(_size.width, _size.height, _surface->format->format, _surface->pixels,
                             _surface->pitch, SDL_PIXELFORMAT_RGBA32, rgba.data(), _size.width * 4) == 0;
}

Color OffscreenRenderer::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= _size.width || y >= _size.height) return Color::clear();
    SDL_RenderFlush(_renderer);
    const auto* row = static_cast<const std::uint8_t*>(_surface->pixels) + y * _surface->pitch;
    std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(row)[x];
    std::uint8_t r, g, b, a;
    SDL_GetRGBA(pixel, _surface->format, &r, &g, &b, &a);
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

bool OffscreenRenderer::SavePNG(const std::filesystem::path& file) const {
    SDL_RenderFlush(_renderer);
    if (IMG_SavePNG(_surface, file.string().c_str()) != 0) {
        Log::Error("[Render] cannot write " + file.string() + ": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
