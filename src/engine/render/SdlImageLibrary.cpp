// SDL2_image, opened when the first image is decoded or a PNG written: a headless run that draws
// nothing never loads it (nor its codecs).
#include <SDL_image.h>

#include "engine/render/LazyForward.h"

namespace {
engine::LazyLibrary& Image() {
    static engine::LazyLibrary library("libSDL2_image-2.0.so.0", "images cannot be decoded or saved");
    return library;
}
}  // namespace

TORQLY_LAZY_FORWARD(Image(), SDL_Surface*, IMG_Load, (const char* file), (file), nullptr)
TORQLY_LAZY_FORWARD(Image(), SDL_Surface*, IMG_Load_RW, (SDL_RWops * src, int freesrc), (src, freesrc),
                    nullptr)
TORQLY_LAZY_FORWARD(Image(), int, IMG_SavePNG, (SDL_Surface * surface, const char* file), (surface, file), -1)
