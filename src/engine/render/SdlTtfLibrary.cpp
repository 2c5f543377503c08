// SDL2_ttf, opened when the font engine first starts.
#include <SDL_ttf.h>

#include "engine/render/LazyForward.h"

namespace {
engine::LazyLibrary& Ttf() {
    static engine::LazyLibrary library("libSDL2_ttf-2.0.so.0", "text cannot be measured or drawn");
    return library;
}
}  // namespace

TORQLY_LAZY_FORWARD(Ttf(), int, TTF_Init, (void), (), -1)
TORQLY_LAZY_FORWARD(Ttf(), TTF_Font*, TTF_OpenFont, (const char* file, int ptsize), (file, ptsize), nullptr)
TORQLY_LAZY_FORWARD_VOID(Ttf(), TTF_CloseFont, (TTF_Font * font), (font))
TORQLY_LAZY_FORWARD(Ttf(), int, TTF_SizeUTF8, (TTF_Font * font, const char* text, int* w, int* h),
                    (font, text, w, h), -1)
TORQLY_LAZY_FORWARD_VOID(Ttf(), TTF_SetFontWrappedAlign, (TTF_Font * font, int align), (font, align))
TORQLY_LAZY_FORWARD_VOID(Ttf(), TTF_SetFontOutline, (TTF_Font * font, int outline), (font, outline))
TORQLY_LAZY_FORWARD_VOID(Ttf(), TTF_SetFontHinting, (TTF_Font * font, int hinting), (font, hinting))
TORQLY_LAZY_FORWARD(Ttf(), SDL_Surface*, TTF_RenderUTF8_Blended_Wrapped,
                    (TTF_Font * font, const char* text, SDL_Color fg, Uint32 wrapLength),
                    (font, text, fg, wrapLength), nullptr)
TORQLY_LAZY_FORWARD(Ttf(), SDL_Surface*, TTF_RenderUTF8_Blended,
                    (TTF_Font * font, const char* text, SDL_Color fg), (font, text, fg), nullptr)
TORQLY_LAZY_FORWARD(Ttf(), int, TTF_FontLineSkip, (const TTF_Font* font), (font), 0)
