#include "engine/render/Bitmap.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <fstream>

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

Bitmap::Bitmap(int width, int height, std::filesystem::path lazyFile)
    : _id(NextId()), _width(width), _height(height), _surface(nullptr), _lazyFile(std::move(lazyFile)) {}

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

std::shared_ptr<Bitmap> Bitmap::LoadFileLazily(const std::filesystem::path& file) {
    // Signature, then the IHDR chunk: length, "IHDR", width and height (big-endian).
    static constexpr unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char head[24];
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) {
        SDL_SetError("cannot read the file");
        return nullptr;
    }
    if (std::memcmp(head, SIGNATURE, sizeof SIGNATURE) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) {
        SDL_SetError("not a PNG file");
        return nullptr;
    }
    auto be32 = [&](int at) {
        return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) |
               (std::uint32_t{head[at + 2]} << 8) | std::uint32_t{head[at + 3]};
    };
    std::uint32_t w = be32(16), h = be32(20);
    if (w == 0 || h == 0 || w > (1u << 15) || h > (1u << 15)) {
        SDL_SetError("the PNG header gives no usable size");
        return nullptr;
    }
    return std::make_shared<Bitmap>(static_cast<int>(w), static_cast<int>(h), file);
}

void Bitmap::Decode() const {
    if (_lazyFile.empty()) return;
    std::shared_ptr<Bitmap> loaded = LoadFile(_lazyFile);
    if (loaded && loaded->_width == _width && loaded->_height == _height) {
        std::swap(_surface, loaded->_surface);
    } else {
        Log::Error("[Render] cannot decode " + _lazyFile.string() + ": " +
                   (loaded ? std::string("its size changed") : std::string(SDL_GetError())));
        _surface = SDL_CreateRGBSurfaceWithFormat(0, _width, _height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (_surface) {
            SDL_FillRect(_surface, nullptr, 0);
            SDL_SetSurfaceBlendMode(_surface, SDL_BLENDMODE_BLEND);
        }
    }
    _lazyFile.clear();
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
    if (IMG_SavePNG(surface(), file.string().c_str()) != 0) {
        Log::Error("[Render] cannot write " + file.string() + ": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
