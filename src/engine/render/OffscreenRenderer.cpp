#include "engine/render/OffscreenRenderer.h"

#include <SDL.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "core/Log.h"
#include "engine/render/PngEncoder.h"
#include "engine/render/SoftwareRaster.h"

namespace engine {
namespace {

// Writes every byte and makes it durable; on failure removes what it created and says why.
bool WriteFileChecked(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes,
                      std::string& error) {
    // O_TRUNC empties an existing file at once, so a later failure cannot bring its old content
    // back.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    // A pipe or device can reject fsync and must not be unlinked, so both steps are kept to
    // regular files.
    bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    std::size_t done = 0;
    int err = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than offered: if 4096 of 10000 go through, the next pass
        // offers 5904 from offset 4096.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A zero return sets no errno, so EIO stands in for it and the loop ends instead of
            // spinning.
            err = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (!err && regular && ::fsync(fd) != 0) err = errno;
    // The descriptor is closed after a failure too, but an error from close counts only if nothing
    // failed earlier, so the first cause is reported.
    if (::close(fd) != 0 && !err) err = errno;
    if (!err) return true;
    error = std::strerror(err);
    if (regular) ::unlink(file.c_str());  // no truncated PNG left looking like a screenshot
    return false;
}

}  // namespace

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
    return std::make_unique<OffscreenRenderer>(surface);
}

OffscreenRenderer::OffscreenRenderer(SDL_Surface* surface)
    : _size{surface->w, surface->h}, _surface(surface), _context(std::make_unique<RenderContext>(surface)) {}

OffscreenRenderer::~OffscreenRenderer() {
    _context.reset();
    SDL_FreeSurface(_surface);
}

void OffscreenRenderer::Clear(Color color) {
    _context->Clear(color);
}

bool OffscreenRenderer::ReadPixels(std::vector<std::uint8_t>& rgba, PixelSize& size) const {
    size = _size;
    _context->Flush();
    return SoftwareRaster::ReadRGBA(_surface, rgba);
}

Color OffscreenRenderer::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= _size.width || y >= _size.height) return Color::clear();
    _context->Flush();
    const auto* row = static_cast<const std::uint8_t*>(_surface->pixels) + y * _surface->pitch;
    std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(row)[x];
    std::uint8_t r, g, b, a;
    SDL_GetRGBA(pixel, _surface->format, &r, &g, &b, &a);
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

bool OffscreenRenderer::EncodePNG(std::vector<std::uint8_t>& png) const {
    _context->Flush();
    // The file is written by us, every step checked (SDL_image's writer reports no failed write).
    return EncodePng(static_cast<const std::uint32_t*>(_surface->pixels), _surface->w, _surface->h,
                     _surface->pitch, SCREENSHOT_ZLIB_LEVEL, png);
}

bool OffscreenRenderer::SavePNG(const std::filesystem::path& file) const {
    std::vector<std::uint8_t> png;
    if (!EncodePNG(png)) {
        Log::Error("[Render] cannot encode " + file.string());
        return false;
    }
    std::string error;
    if (!WriteFileChecked(file, png, error)) {
        Log::Error("[Render] cannot write " + file.string() + ": " + error);
        return false;
    }
    return true;
}

}  // namespace engine
