/*
 * Opens TrueType fonts on demand and caches them. Get starts SDL_ttf if needed, looks in the
 * cache, then resolves the name to a file, turning to DEFAULT when resolving or opening fails. The
 * cache owns the fonts, so pointers from Get are borrowed and dangle after UnloadAll.
 */
#include "engine/render/Fonts.h"

#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "core/Log.h"

namespace engine {
namespace {

struct FontCloser {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};

struct State {
    std::map<std::tuple<std::string, int, int>, std::unique_ptr<TTF_Font, FontCloser>, std::less<>> fonts;
    std::set<std::string, std::less<>> reported;  // names already logged as missing
    bool ready = false;
};

State& Fonts_() {
    static State state;
    return state;
}

bool EnsureInit() {
    State& s = Fonts_();
    // Only success is remembered, so a failed start is tried, and logged, again on the next call.
    if (s.ready) return true;
    if (TTF_Init() != 0) {
        Log::Error(std::string("[Fonts] cannot start the font engine: ") + TTF_GetError());
        return false;
    }
    s.ready = true;
    return true;
}

}  // namespace

std::string Fonts::Resolve(std::string_view name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (name.empty()) return {};
    fs::path asked(name);
    // A name with a directory part is taken as given and not looked up in FOLDER.
    if (asked.has_parent_path() || asked.is_absolute())
        return fs::is_regular_file(asked, ec) ? asked.string() : "";
    // The exact name is tried before the one with .ttf added, so a face name and a full file name
    // both work.
    for (fs::path candidate : {fs::path(FOLDER) / asked, fs::path(FOLDER) / (std::string(name) + ".ttf")})
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    return {};
}

TTF_Font* Fonts::Get(std::string_view name, int pixelSize, int outline) {
    if (pixelSize <= 0 || !EnsureInit()) return nullptr;
    State& s = Fonts_();
    // The outline is set on the font object itself, so each outline width needs its own entry.
    auto key = std::make_tuple(std::string(name), pixelSize, outline);
    if (auto it = s.fonts.find(key); it != s.fonts.end()) return it->second.get();
    std::string file = Resolve(name);
    if (file.empty()) {
        if (s.reported.insert(std::string(name)).second)
            Log::Error("[Fonts] missing font: " + std::string(name));
        // The DEFAULT test ends the recursion after one step.
        return name == DEFAULT ? nullptr : Get(DEFAULT, pixelSize, outline);
    }
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) {
        if (s.reported.insert(std::string(name)).second)
            Log::Error("[Fonts] cannot open font " + file + ": " + TTF_GetError());
        return name == DEFAULT ? nullptr : Get(DEFAULT, pixelSize, outline);
    }
    if (outline > 0) TTF_SetFontOutline(font, outline);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    s.fonts.emplace(std::move(key), std::unique_ptr<TTF_Font, FontCloser>(font));
    return font;
}

void Fonts::UnloadAll() {
    // SDL_ttf stays started and ready stays true, so the next Get only reopens files.
    Fonts_().fonts.clear();
    Fonts_().reported.clear();
}

}  // namespace engine
