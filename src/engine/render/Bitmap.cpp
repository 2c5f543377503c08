/*
 * Wraps an ARGB8888 SDL surface as a shared image. The factories all end in FromSurface, which
 * settles ownership and pixel format before the constructor stores the surface; the destructor
 * frees it. Failure reaches the caller as nullptr.
 */
#include "engine/render/Bitmap.h"

#include <SDL.h>
#include <SDL_image.h>

#include "core/Log.h"

namespace engine {
namespace {

std::uint64_t NextId() {
    static std::uint64_t next = 0;
    return ++next;
}

}  // namespace

Bitmap::Bitmap(SDL_Surface* converted)
    : _id(NextId()), _width(converted->w), _height(converted->h), _surface(converted) {}

Bitmap::~Bitmap() {
    SDL_FreeSurface(_surface);
}

std::shared_ptr<Bitmap> Bitmap::FromSurface(SDL_Surface* surface) {
    if (!surface) return nullptr;
    SDL_Surface* converted = surface;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        // The original is freed before the result is checked, so a failed conversion leaks
        // nothing; the caller's pointer is dead either way.
        SDL_FreeSurface(surface);
        if (!converted) return nullptr;
    }
    SDL_SetSurfaceBlendMode(converted, SDL_BLENDMODE_BLEND);
    return std::make_shared<Bitmap>(converted);
}

std::shared_ptr<Bitmap> Bitmap::LoadFile(const std::filesystem::path& file) {
    // IMG_Load gives null for an unreadable file, and FromSurface passes that on as nullptr.
    return FromSurface(IMG_Load(file.string().c_str()));
}

std::shared_ptr<Bitmap> Bitmap::FromRGBA(int width, int height, const std::uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    for (int y = 0; y < height; ++y) {
        // Rows step by pitch, which can exceed width * 4 when SDL pads them. The source is packed:
        // with width 3, pixel (2, 1) starts at byte (1 * 3 + 2) * 4 = 20.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = rgba + (static_cast<std::size_t>(y) * width + x) * 4;
            row[x] = SDL_MapRGBA(s->format, p[0], p[1], p[2], p[3]);
        }
    }
    return FromSurface(s);
}

bool Bitmap::SavePNG(const std::filesystem::path& file) const {
    if (IMG_SavePNG(_surface, file.string().c_str()) != 0) {
        Log::Error("[Render] cannot write " + file.string() + ": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
