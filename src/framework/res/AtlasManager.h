#pragma once
// Sprites by atlas and sprite name, over the sprite atlases of the resource store
// ("SpriteAtlas/" + atlas name). Class-wide; main thread only.
//
// Two caches grow for the whole run: atlases by path and sprites by key (SpriteKey: atlas path and
// sprite name joined by a NUL, which no resource path holds, so ("TQGame", "Dialogicn") and
// ("TQGameDialog", "icn") stay apart). Absent results are cached too: a missing sprite of a loaded
// atlas is looked up once, and a missing atlas is not loaded again (each GetSprite on it logs an
// error).

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "framework/res/StepwiseUnload.h"

namespace quorin {

class AtlasManager {
public:
    using AtlasPtr = std::shared_ptr<const engine::SpriteAtlas>;
    using SpritePtr = std::shared_ptr<const engine::Sprite>;

    // The sprite sprName of the atlas "SpriteAtlas/" + path, loading the atlas on first use;
    // nullptr when the atlas has none of that name. A missing atlas (or a path holding a NUL) gives
    // nullptr and the error "[TPAtlas] GetError " + atlas path + ", " + sprName + ", " + the
    // reason, on every call.
    static SpritePtr GetSprite(std::string_view path, std::string_view sprName);
    // Loads and caches the atlas at exactly path (no folder is added), absent included, unless cached.
    static void LoadAtlas(std::string_view path);
    // Drops the cached atlas at path and unloads it; sprites taken from it stay cached. An uncached
    // path logs "can not find " + path + " to be unload".
    static void UnloadAtlas(std::string_view path);
    // Unloads every cached atlas, then empties both caches.
    static void UnloadAllAtlas();

    // The stepwise unload: a snapshot of the cached atlas paths taken when it is made; each step
    // unloads the next path still cached together with its cached sprites and waits one step; it
    // ends after the last path. Run it on a routine or a StepTask
    // (StepTask::Pop()->Delay(AtlasManager::AsyncUnloadAllAtlas())).
    using UnloadRoutine = StepwiseUnload;
    static std::unique_ptr<UnloadRoutine> AsyncUnloadAllAtlas();

    // The sprite cache's key of a sprite of the atlas at atlasPath ("SpriteAtlas/..." included).
    static std::string SpriteKey(std::string_view atlasPath, std::string_view sprName);

    // The caches, for inspection.
    static bool IsAtlasCached(std::string_view path);
    static bool IsSpriteCached(std::string_view atlasPath, std::string_view sprName);
    static std::size_t atlasCount();
    static std::size_t spriteCount();
};

}  // namespace quorin
