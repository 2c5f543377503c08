#include "engine/ui/Text.h"

#include <SDL_ttf.h>

#include <cmath>
#include <unordered_map>

#include "core/Log.h"
#include "engine/Node.h"
#include "engine/PropertyArchive.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Fonts.h"
#include "engine/render/RenderContext.h"
#include "engine/ui/Camera.h"

namespace engine {

struct Text::Rendered {
    std::shared_ptr<Bitmap> fill;
    std::shared_ptr<Bitmap> outline;  // larger than fill by outlinePixels on every side
    int outlinePixels = 0;
};

namespace {

struct Stats {
    int renders = 0;
};
Stats& TextStats() {
    static Stats stats;
    return stats;
}

// Shared renders by key; entries die with the last text showing them.
std::unordered_map<std::string, std::weak_ptr<const Text::Rendered>>& Cache() {
    static std::unordered_map<std::string, std::weak_ptr<const Text::Rendered>> cache;
    return cache;
}

// The order must match TextAnchor, since names are looked up by enum value. Column and Row also
// rely on it, three columns per row: MiddleRight is 5, so 5 % 3 = 2 (right) and 5 / 3 = 1
// (middle).
constexpr std::string_view ANCHOR_NAMES[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                             "MiddleLeft", "MiddleCenter", "MiddleRight",
                                             "LowerLeft",  "LowerCenter",  "LowerRight"};

int Column(TextAnchor a) {
    return static_cast<int>(a) % 3;  // 0 left, 1 centre, 2 right
}
int Row(TextAnchor a) {
    return static_cast<int>(a) / 3;  // 0 upper, 1 middle, 2 lower
}

std::shared_ptr<Bitmap> RenderSurface(TTF_Font* font, const PoolString& text, int wrapPixels,
                                      TextAnchor align) {
    static constexpr SDL_Color white{255, 255, 255, 255};
    const int column = Column(align);
    TTF_SetFontWrappedAlign(font, column == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                  : column == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                : TTF_WRAPPED_ALIGN_RIGHT);
    SDL_Surface* surface = nullptr;
    // Wrapped rendering also honours line breaks; a width of 0 breaks only at them.
    if (wrapPixels > 0 || text.find('\n') != PoolString::npos) {
        surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(wrapPixels));
    } else {
        surface = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    }
    ++TextStats().renders;
    if (!surface) {
        Log::Error("[Text] cannot render \"" + std::string(text) + "\": " + TTF_GetError());
        return nullptr;
    }
    return Bitmap::FromSurface(surface);
}

std::string CacheKey(std::string_view text, const std::string& font, int px, int wrap, int outline,
                     TextAnchor align) {
    std::string key;
    key.reserve(text.size() + font.size() + 32);
    key.append(font).append(1, '\x1f');
    key.append(std::to_string(px)).append(1, ',').append(std::to_string(wrap)).append(1, ',');
    key.append(std::to_string(outline)).append(1, ',').append(std::to_string(static_cast<int>(align)));
    key.append(1, '\x1f').append(text);
    return key;
}

}  // namespace

std::string_view ToString(TextAnchor anchor) {
    return ANCHOR_NAMES[static_cast<int>(anchor)];
}

bool ParseTextAnchor(std::string_view text, TextAnchor& out) {
    for (int i = 0; i < 9; ++i) {
        if (ANCHOR_NAMES[i] == text) {
            out = static_cast<TextAnchor>(i);
            return true;
        }
    }
    return false;
}

int Text::renderCount() {
    return TextStats().renders;
}

void Text::ResetStats() {
    TextStats() = {};
}

void Text::ClearCache() {
    Cache().clear();
}

Vector2 Text::preferredSize() const {
    int px = std::max(1, static_cast<int>(std::lround(fontSize)));
    TTF_Font* f = Fonts::Get(font, px);
    if (!f || text.empty()) return {};
    int width = 0, lines = 1;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        std::string line(
            std::string_view(text).substr(start, end == PoolString::npos ? PoolString::npos : end - start));
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0) width = std::max(width, w);
        if (end == PoolString::npos) break;
        ++lines;
        start = end + 1;
    }
    return {static_cast<float>(width), static_cast<float>(TTF_FontLineSkip(f) * lines)};
}

void Text::Draw(RenderContext& context) const {
    if (!context.drawsPixels() || text.empty() || color.a <= 0 || fontSize <= 0) return;
    const float scale = context.camera().scaleFactor();
    const Rect r = node()->rect();
    // A font size of 32 at scale 1.5 renders at 48 pixels. The minimum of 1 keeps tiny text from
    // asking for a font of size 0.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
    // A rectangle without width cannot wrap: the text runs on one line per line break.
    const int wrapPixels =
        wrap && r.width > 0 ? std::max(1, static_cast<int>(std::floor(r.width * scale))) : 0;
    const int outlinePixels =
        outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(outlineWidth * scale))) : 0;
    // Compared field by field so that steady frames copy no strings.
    const bool same = _rendered && _key.pixelSize == pixelSize && _key.wrapPixels == wrapPixels &&
                      _key.outlinePixels == outlinePixels && _key.alignment == alignment &&
                      _key.text == text && _key.font == font;
    // A text whose inputs are unchanged keeps its bitmaps and does not touch the cache.
    if (!same) {
        _key = {text, font, pixelSize, wrapPixels, outlinePixels, alignment};
        std::string cacheKey = CacheKey(_key.text, _key.font, _key.pixelSize, _key.wrapPixels,
                                        _key.outlinePixels, _key.alignment);
        auto& cache = Cache();
        auto it = cache.find(cacheKey);
        // An entry may outlive its bitmaps; lock then gives null and the text is rendered anew
        // under the same key.
        _rendered = it != cache.end() ? it->second.lock() : nullptr;
        if (!_rendered) {
            auto made = std::make_shared<Rendered>();
            // When the font or the render fails, fill stays null but the result is stored all the
            // same, so this text does not try again every frame until one of its inputs changes.
            if (TTF_Font* f = Fonts::Get(_key.font, _key.pixelSize))
                made->fill = RenderSurface(f, _key.text, _key.wrapPixels, _key.alignment);
            if (_key.outlinePixels > 0 && made->fill) {
                // The outline comes from the same face and size opened with an outline width, and
                // with the same wrap width and alignment, so that its lines match those of the
                // fill.
                if (TTF_Font* f = Fonts::Get(_key.font, _key.pixelSize, _key.outlinePixels)) {
                    made->outline = RenderSurface(f, _key.text, _key.wrapPixels, _key.alignment);
                    made->outlinePixels = _key.outlinePixels;
                }
            }
            // Sweeps only entries that no text shows any more. The 256 is a point to start
            // sweeping, not a limit: live entries stay, however many there are.
            if (cache.size() > 256) std::erase_if(cache, [](auto& e) { return e.second.expired(); });
            // The cache entry must be made before the move below, which leaves made empty.
            cache[cacheKey] = made;
            _rendered = std::move(made);
        }
    }
    if (!_rendered->fill) return;
    const Bitmap& fill = *_rendered->fill;
    // Back from pixels to canvas units: a bitmap 300 pixels wide at scale 1.5 covers 200 units.
    const float w = static_cast<float>(fill.width()) / scale, h = static_cast<float>(fill.height()) / scale;
    const int column = Column(alignment), row = Row(alignment);
    // In a rectangle from 0 to 200, text 120 wide starts at 0, 40 or 80 for left, centre and
    // right.
    const float x = column == 0 ? r.xMin() : column == 1 ? r.center().x - w / 2 : r.xMax() - w;
    // Canvas y runs up, so upper text hangs from yMax and y is its bottom edge.
    const float y = row == 0 ? r.yMax() - h : row == 1 ? r.center().y - h / 2 : r.yMin();
    const Matrix2D world = node()->localToWorld();
    // Drawn before the fill, so that the fill lies on top of it.
    if (const Bitmap* outline = _rendered->outline.get()) {
        // The outline bitmap starts this much further left and lower, which centres it behind the
        // fill: 3 pixels at scale 1.5 are 2 units. The fill itself sits in the same place with or
        // without an outline.
        const float o = static_cast<float>(_rendered->outlinePixels) / scale;
        Color c = outlineColor;
        c.a *= color.a;
        context.DrawImage(world,
                          {x - o, y - o, static_cast<float>(outline->width()) / scale,
                           static_cast<float>(outline->height()) / scale},
                          *outline, {0, 0, outline->width(), outline->height()}, c);
    }
    context.DrawImage(world, {x, y, w, h}, fill, {0, 0, fill.width(), fill.height()}, color);
}

void Text::Properties(PropertyArchive& a) {
    Graphic::Properties(a);
    a.Property("text", text);
    a.Property("font", font);
    a.Property("fontSize", fontSize);
    a.Property("wrap", wrap);
    a.Enum("alignment", alignment, ANCHOR_NAMES);
    a.OptionalProperty("outlineWidth", outlineWidth, 0.0f);
    // The colour is written only when an outline is drawn, but read whenever a template is loaded.
    if (a.reading() || outlineWidth > 0) a.Property("outlineColor", outlineColor);
}

}  // namespace engine
