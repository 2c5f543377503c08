#include "framework/res/AtlasManager.h"

#include <stdexcept>

#include "core/Log.h"

namespace quorin {
namespace {

// A null pointer is a valid entry in both maps, so test for presence with contains or find, not by
// the value. std::less<> allows lookups by string_view without building a string.
struct AtlasState {
    std::map<std::string, AtlasManager::AtlasPtr, std::less<>> atlasDic;
    std::map<std::string, AtlasManager::SpritePtr, std::less<>> spriteDic;
};

AtlasState& State() {
    static AtlasState state;
    return state;
}

constexpr char KEY_SEPARATOR = '\0';

// A sprite key is the atlas path, the separator and the sprite's name: the name's part of it.
void AppendSpriteName(std::string& key, std::string_view sprName) {
    key.push_back(KEY_SEPARATOR);
    key.append(sprName);
}

}  // namespace

AtlasManager::SpritePtr AtlasManager::GetSprite(std::string_view path, std::string_view sprName) {
    // A hit builds its key in one buffer kept for the run (main thread only), so the frequent lookups
    // allocate nothing; a miss works on copies, as loading may come back here.
    static std::string scratch;
    if (path.find(KEY_SEPARATOR) == std::string_view::npos) {
        scratch.assign(engine::SpriteAtlas::FOLDER).append(path);
        AppendSpriteName(scratch, sprName);
        AtlasState& s = State();
        if (auto it = s.spriteDic.find(scratch); it != s.spriteDic.end()) return it->second;
    }
    std::string atlasPath = std::string(engine::SpriteAtlas::FOLDER) + std::string(path);
    try {
        if (path.find(KEY_SEPARATOR) != std::string_view::npos)
            throw std::invalid_argument("an atlas path cannot hold a NUL");
        std::string key = SpriteKey(atlasPath, sprName);
        AtlasState& s = State();
        if (!s.atlasDic.contains(atlasPath)) LoadAtlas(atlasPath);
        const AtlasPtr& atlas = s.atlasDic.find(atlasPath)->second;
        if (!atlas) throw std::runtime_error("the atlas does not exist");
        SpritePtr sprite = atlas->GetSprite(sprName);
        s.spriteDic.emplace(std::move(key), sprite);
        return sprite;
    } catch (const std::exception& e) {
        engine::Log::Error("[TPAtlas] GetError " + atlasPath + ", " + std::string(sprName) + ", " + e.what());
        return nullptr;
    }
}

void AtlasManager::LoadAtlas(std::string_view path) {
    AtlasState& s = State();
    if (s.atlasDic.contains(path)) return;
    s.atlasDic.emplace(std::string(path), engine::SpriteAtlas::Load(path));
}

void AtlasManager::UnloadAtlas(std::string_view path) {
    AtlasState& s = State();
    auto it = s.atlasDic.find(path);
    if (it == s.atlasDic.end()) {
        engine::Log::Error("can not find " + std::string(path) + " to be unload");
        return;
    }
    s.atlasDic.erase(it);
    engine::SpriteAtlas::Unload(path);
}

void AtlasManager::UnloadAllAtlas() {
    AtlasState& s = State();
    // path refers to the map's own key, so the map is cleared only after the loop.
    for (auto& [path, atlas] : s.atlasDic)
        engine::SpriteAtlas::Unload(path);
    s.atlasDic.clear();
    s.spriteDic.clear();
}

std::unique_ptr<AtlasManager::UnloadRoutine> AtlasManager::AsyncUnloadAllAtlas() {
    // The paths are copied because each step erases from atlasDic, and other calls may change it
    // between steps. A path that has gone by then makes its step return false.
    std::vector<std::string> paths;
    for (auto& [path, atlas] : State().atlasDic)
        paths.push_back(path);
    return std::make_unique<UnloadRoutine>(std::move(paths), [](const std::string& path) {
        AtlasState& s = State();
        auto it = s.atlasDic.find(path);
        if (it == s.atlasDic.end()) return false;
        engine::SpriteAtlas::Unload(path);
        s.atlasDic.erase(it);
        // An empty sprite name gives the path plus the separator, so unloading "SpriteAtlas/UI"
        // leaves the sprites of "SpriteAtlas/UI2" cached.
        const std::string prefix = SpriteKey(path, {});
        std::erase_if(s.spriteDic, [&](const auto& entry) { return entry.first.starts_with(prefix); });
        return true;
    });
}

bool AtlasManager::IsAtlasCached(std::string_view path) {
    return State().atlasDic.contains(path);
}

std::string AtlasManager::SpriteKey(std::string_view atlasPath, std::string_view sprName) {
    std::string key;
    key.reserve(atlasPath.size() + 1 + sprName.size());
    key.assign(atlasPath);
    AppendSpriteName(key, sprName);
    return key;
}

bool AtlasManager::IsSpriteCached(std::string_view atlasPath, std::string_view sprName) {
    return State().spriteDic.contains(SpriteKey(atlasPath, sprName));
}

std::size_t AtlasManager::atlasCount() {
    return State().atlasDic.size();
}

std::size_t AtlasManager::spriteCount() {
    return State().spriteDic.size();
}

}  // namespace quorin
