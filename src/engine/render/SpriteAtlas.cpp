#include "engine/render/SpriteAtlas.h"

#include <SDL.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "engine/Resources.h"

namespace engine {
namespace {

struct PathHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
// Looked up by string_view, so finding a loaded atlas builds no key.
using Cache = std::unordered_map<std::string, std::shared_ptr<const SpriteAtlas>, PathHash, std::equal_to<>>;

Cache& Atlases() {
    static Cache cache;
    return cache;
}

// Missing or non-numeric elements count as 0, so a border of [12, 12] sets left and bottom and
// leaves right and top at zero.
float Number(const nlohmann::json& array, std::size_t i) {
    return array.size() > i && array[i].is_number() ? array[i].get<float>() : 0.0f;
}

}  // namespace

std::shared_ptr<SpriteAtlas> SpriteAtlas::FromTable(std::string path, const nlohmann::json& table,
                                                    std::shared_ptr<const Bitmap> page) {
    if (!page) return nullptr;
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->_path = std::move(path);
    // A path without the folder prefix is kept whole as the name.
    atlas->_name = atlas->_path.starts_with(FOLDER) ? atlas->_path.substr(FOLDER.size()) : atlas->_path;
    atlas->_page = std::move(page);
    auto frames = table.find("frames");
    // A table without a frames object still yields a valid atlas with no sprites, which Load
    // caches like any other.
    if (frames == table.end() || !frames->is_object()) return atlas;
    for (auto& [name, f] : frames->items()) {
        if (!f.is_object()) continue;
        auto sprite = std::make_shared<Sprite>();
        sprite->name = name;
        sprite->atlasName = atlas->_name;
        sprite->bitmap = atlas->_page;
        sprite->region = {f.value("x", 0), f.value("y", 0), f.value("w", 0), f.value("h", 0)};
        const PixelRect& r = sprite->region;
        // The right and bottom edges are exclusive: on a 256-pixel-wide page, x 192 with width 64
        // fits exactly, while x 193 is rejected. A frame lacking w or h gets 0 and is rejected
        // too.
        if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.x + r.width > atlas->_page->width() ||
            r.y + r.height > atlas->_page->height()) {
            Log::Error("[SpriteAtlas] frame " + name + " lies outside the page of " + atlas->_path);
            continue;
        }
        if (auto b = f.find("border"); b != f.end() && b->is_array()) {
            sprite->border = {Number(*b, 0), Number(*b, 1), Number(*b, 2), Number(*b, 3)};
            SpriteBorder& sb = sprite->border;
            // Left and bottom are clamped first, and the opposite edge gets at most what remains,
            // so the two never overlap. For a 64-pixel-wide region with left 40 and right 40, left
            // stays 40 and right becomes 24.
            sb.left = std::clamp(sb.left, 0.0f, static_cast<float>(r.width));
            sb.right = std::clamp(sb.right, 0.0f, static_cast<float>(r.width) - sb.left);
            sb.bottom = std::clamp(sb.bottom, 0.0f, static_cast<float>(r.height));
            sb.top = std::clamp(sb.top, 0.0f, static_cast<float>(r.height) - sb.bottom);
        }
        if (auto p = f.find("pivot"); p != f.end() && p->is_array())
            sprite->pivot = {Number(*p, 0), Number(*p, 1)};
        atlas->_sprites.emplace(name, std::move(sprite));
    }
    return atlas;
}

std::shared_ptr<const SpriteAtlas> SpriteAtlas::Load(std::string_view path) {
    // Atlases leave with the other resources when the store is unloaded.
    [[maybe_unused]] static const Registration unloadHandler = Resources::AddUnloadHandler(
        [] { SpriteAtlas::UnloadAll(); }, [](std::string_view p) { SpriteAtlas::Unload(p); });
    Cache& cache = Atlases();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    const std::string name(path);
    auto tableFile = Resources::Find(name + ".json");
    auto text = tableFile ? Resources::TryLoadText(name + ".json") : std::nullopt;
    if (!text) {
        Log::Error("[SpriteAtlas] missing atlas: " + name);
        return nullptr;
    }
    nlohmann::json table;
    try {
        table = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::parse_error& e) {
        Log::Error("[SpriteAtlas] malformed atlas " + name + ": " + e.what());
        return nullptr;
    }
    if (!table.is_object()) {
        Log::Error("[SpriteAtlas] malformed atlas " + name + ": not an object");
        return nullptr;
    }
    std::string image = table.value("image", tableFile->stem().string() + ".png");
    std::filesystem::path imageFile = tableFile->parent_path() / image;
    if (image.empty() || std::filesystem::path(image).is_absolute() ||
        image.find("..") != std::string::npos) {
        Log::Error("[SpriteAtlas] bad page name in " + name + ": " + image);
        return nullptr;
    }
    // Only the page's size now: its pixels are decoded when something first draws from it.
    auto page = Bitmap::LoadFileLazily(imageFile);
    if (!page) {
        Log::Error("[SpriteAtlas] cannot read the page of " + name + " (" + imageFile.filename().string() +
                   "): " + SDL_GetError());
        return nullptr;
    }
    std::shared_ptr<const SpriteAtlas> atlas = FromTable(name, table, std::move(page));
    cache.emplace(name, atlas);
    return atlas;
}

bool SpriteAtlas::Unload(std::string_view path) {
    Cache& cache = Atlases();
    auto it = cache.find(path);
    if (it == cache.end()) return false;
    cache.erase(it);
    return true;
}

void SpriteAtlas::UnloadAll() {
    Atlases().clear();
}

bool SpriteAtlas::IsLoaded(std::string_view path) {
    return Atlases().contains(path);
}

std::shared_ptr<const Sprite> SpriteAtlas::FindSprite(std::string_view atlasName,
                                                      std::string_view spriteName) {
    // The path is put together in a buffer kept between calls: a lookup of a loaded atlas
    // allocates nothing. Load copies it before anything could call back in here.
    static thread_local std::string path;
    path.assign(FOLDER).append(atlasName);
    auto atlas = Load(path);
    if (!atlas) return nullptr;
    auto sprite = atlas->GetSprite(spriteName);
    if (!sprite) Log::Error("[SpriteAtlas] missing sprite: " + path + "/" + std::string(spriteName));
    return sprite;
}

std::shared_ptr<const Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
    // The transparent hash and equality let the map be searched with a string_view, without
    // building a temporary string.
    auto it = _sprites.find(name);
    return it == _sprites.end() ? nullptr : it->second;
}

std::vector<std::string> SpriteAtlas::SpriteNames() const {
    std::vector<std::string> names;
    for (auto& [n, s] : _sprites)
        names.push_back(n);
    // The hash map has no defined order; sorting makes the list the same on every run.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine
