/*
 * Decodes image bytes through two SDL surfaces, the loaded one and its RGBA copy, then packs the
 * rows into a vector that no longer depends on SDL.
 */
#include "engine/net/ImageData.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>

namespace engine {

std::optional<ImageData> DecodeImage(const std::uint8_t* data, std::size_t size, std::string* error) {
    auto fail = [&](std::string reason) -> std::optional<ImageData> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    if (size == 0) return fail("no image bytes");
    // SDL_RWFromConstMem takes an int, so a larger size would not survive the cast below.
    if (size > static_cast<std::size_t>(INT_MAX)) return fail("image too large");

    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return fail(SDL_GetError());
    // The 1 makes IMG_Load_RW close rw, on failure too, so it must not be closed again here.
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return fail(IMG_GetError());
    // RGBA32 means the byte order R, G, B, A in memory on both little-endian and big-endian
    // machines.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return fail(SDL_GetError());

    ImageData image;
    image.width = rgba->w;
    image.height = rgba->h;
    const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    image.rgba.resize(rowBytes * static_cast<std::size_t>(rgba->h));
    SDL_LockSurface(rgba);
    const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are copied singly because pitch may include padding: a width of 3 copies 12 bytes,
        // whatever the pitch.
        std::memcpy(image.rgba.data() + rowBytes * static_cast<std::size_t>(y),
                    pixels + static_cast<std::ptrdiff_t>(y) * rgba->pitch, rowBytes);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace engine
