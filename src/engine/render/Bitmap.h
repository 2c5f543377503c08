#pragma once
// Pixels in main memory (an atlas page, a rendered text). Immutable once made; shared by the
// sprites and texts that show it. Renderers upload it to a texture of their own on first draw,
// so one bitmap serves every renderer and survives a renderer change.

#include <cstdint>
#include <filesystem>
#include <memory>

struct SDL_Surface;

namespace engine {

class Bitmap : public std::enable_shared_from_this<Bitmap> {
public:
    // Takes ownership of the surface and converts it to the renderers' pixel format.
    // nullptr when the surface is null or cannot be converted.
    static std::shared_ptr<Bitmap> FromSurface(SDL_Surface* surface);
    // A PNG (or any format SDL_image reads); nullptr and no log line when it cannot be read.
    static std::shared_ptr<Bitmap> LoadFile(const std::filesystem::path& file);
    // A PNG whose size is read from its header now and whose pixels are decoded on the first
    // surface() call, so a run that never draws decodes nothing. nullptr (with SDL's error set)
    // when the file cannot be read or is not a PNG. Pixels that fail to decode later come out
    // transparent, with an error line.
    static std::shared_ptr<Bitmap> LoadFileLazily(const std::filesystem::path& file);
    // Straight RGBA bytes, row-major, top row first (tests and generated art).
    static std::shared_ptr<Bitmap> FromRGBA(int width, int height, const std::uint8_t* rgba);

    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // Unique for the process, never reused: renderers key their textures by it.
    std::uint64_t id() const { return _id; }
    int width() const { return _width; }
    int height() const { return _height; }
    SDL_Surface* surface() const {
        if (!_surface) Decode();
        return _surface;
    }
    bool decoded() const { return _surface != nullptr; }

    // Saves as PNG; false (with an error line naming the file) when it cannot be written.
    bool SavePNG(const std::filesystem::path& file) const;

    explicit Bitmap(SDL_Surface* converted);  // use the factories
    Bitmap(int width, int height, std::filesystem::path lazyFile);

private:
    void Decode() const;
    std::uint64_t _id;
    int _width, _height;
    mutable SDL_Surface* _surface;
    mutable std::filesystem::path _lazyFile;  // decoded from on first use
};

}  // namespace engine
