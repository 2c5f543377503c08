/*
 * Tests the sprite lookup layered over the engine's SpriteAtlas, with one cache for atlases by
 * path and one for sprites by atlas path and name. GetSprite takes the atlas name without the
 * "SpriteAtlas/" prefix, while loading, unloading and the cache queries take the full path. A
 * lookup tries the sprite cache, then the atlas cache, and goes to the engine only when both miss.
 * Both layers keep static state, so the fixture empties them before and after a test.
 */
#include "framework/res/AtlasManager.h"

#include <gtest/gtest.h>

#include <string_view>

#include "core/Log.h"
#include "engine/render/SpriteAtlas.h"
#include "framework/FrameworkFixture.h"
#include "framework/loop/StepTask.h"

using engine::LogLevel;
using engine::SpriteAtlas;
using quorin::AtlasManager;

namespace {

// Runs over the baked game atlas of the build's resource root ("SpriteAtlas/TQGameDialog").
class AtlasManagerTest : public frameworktest::FrameworkFixture {
protected:
    AtlasManagerTest() { Reset(); }
    ~AtlasManagerTest() override { Reset(); }
    static void Reset() {
        AtlasManager::UnloadAllAtlas();
        // The engine layer may hold atlases the manager does not know of, so it is emptied
        // separately; a leftover would spoil the IsLoaded checks.
        SpriteAtlas::UnloadAll();
    }
    static constexpr const char* GAME = "SpriteAtlas/TQGameDialog";
};

TEST_F(AtlasManagerTest, LoadsTheAtlasOnceAndServesRepeatsFromTheSpriteCache) {
    auto screw = AtlasManager::GetSprite("TQGameDialog", "icn-game-Screw3");
    ASSERT_NE(screw, nullptr);
    EXPECT_EQ(screw->name, "icn-game-Screw3");
    EXPECT_TRUE(AtlasManager::IsAtlasCached(GAME));
    EXPECT_TRUE(AtlasManager::IsSpriteCached(GAME, "icn-game-Screw3"));
    EXPECT_TRUE(SpriteAtlas::IsLoaded(GAME));

    // With the engine's copy gone, a repeat neither reloads nor fails: it is the cached sprite.
    SpriteAtlas::Unload(GAME);
    // The same pointer together with an engine copy that stays unloaded shows that the answer came
    // from the cache.
    EXPECT_EQ(AtlasManager::GetSprite("TQGameDialog", "icn-game-Screw3"), screw);
    EXPECT_FALSE(SpriteAtlas::IsLoaded(GAME));
    // Another sprite comes from the cached atlas, still without a reload.
    EXPECT_NE(AtlasManager::GetSprite("TQGameDialog", "icn-game-box3"), nullptr);
    EXPECT_FALSE(SpriteAtlas::IsLoaded(GAME));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(AtlasManagerTest, MissingSpriteIsCachedAsAbsentWithoutAnError) {
    EXPECT_EQ(AtlasManager::GetSprite("TQGameDialog", "icn-game-Screw99"), nullptr);
    // Cached does not mean found: the entry holds null, so the repeat below is answered without
    // another search of the atlas.
    EXPECT_TRUE(AtlasManager::IsSpriteCached(GAME, "icn-game-Screw99"));
    EXPECT_EQ(AtlasManager::GetSprite("TQGameDialog", "icn-game-Screw99"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(AtlasManagerTest, MissingAtlasLogsOnEveryCallAndCachesNoSprite) {
    EXPECT_EQ(AtlasManager::GetSprite("NoSuchAtlas", "x"), nullptr);
    EXPECT_EQ(AtlasManager::GetSprite("NoSuchAtlas", "x"), nullptr);
    // The manager reports each failed call, while the engine's own message appears once because
    // the atlas is cached as absent.
    EXPECT_EQ(log.CountContaining("[TPAtlas] GetError SpriteAtlas/NoSuchAtlas, x, "), 2);
    EXPECT_EQ(log.CountContaining("[SpriteAtlas] missing atlas: SpriteAtlas/NoSuchAtlas"), 1);  // loaded once
    EXPECT_TRUE(AtlasManager::IsAtlasCached("SpriteAtlas/NoSuchAtlas"));
    // With no sprite entry stored, the second call gets as far as the absent atlas and logs again.
    EXPECT_FALSE(AtlasManager::IsSpriteCached("SpriteAtlas/NoSuchAtlas", "x"));
}

TEST_F(AtlasManagerTest, UnloadAtlasKeepsTakenSpritesAndReloadsForNewOnes) {
    auto box = AtlasManager::GetSprite("TQGameDialog", "icn-game-box1");
    AtlasManager::UnloadAtlas(GAME);
    EXPECT_FALSE(AtlasManager::IsAtlasCached(GAME));
    EXPECT_FALSE(SpriteAtlas::IsLoaded(GAME));
    EXPECT_EQ(AtlasManager::GetSprite("TQGameDialog", "icn-game-box1"), box);
    EXPECT_FALSE(AtlasManager::IsAtlasCached(GAME));  // served from the sprite cache
    // box2 was never taken, so the sprite cache cannot serve it and the atlas has to be loaded
    // again.
    EXPECT_NE(AtlasManager::GetSprite("TQGameDialog", "icn-game-box2"), nullptr);
    EXPECT_TRUE(AtlasManager::IsAtlasCached(GAME));

    AtlasManager::UnloadAtlas("SpriteAtlas/Elsewhere");
    // A single entry also shows that the unload and reload above logged nothing.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Entries()[0].message, "can not find SpriteAtlas/Elsewhere to be unload");

    AtlasManager::LoadAtlas(GAME);  // already cached: nothing happens
    // Unlike UnloadAtlas, this empties the sprite cache too.
    AtlasManager::UnloadAllAtlas();
    EXPECT_EQ(AtlasManager::atlasCount(), 0u);
    EXPECT_EQ(AtlasManager::spriteCount(), 0u);
    EXPECT_FALSE(SpriteAtlas::IsLoaded(GAME));
}

TEST_F(AtlasManagerTest, AsyncUnloadTakesOneAtlasPerStepWithItsSprites) {
    AtlasManager::GetSprite("TQGameDialog", "icn-game-box1");
    AtlasManager::GetSprite("TQGameDialog", "icn-game-box2");
    AtlasManager::LoadAtlas("SpriteAtlas/Absent");  // cached as absent
    AtlasManager::LoadAtlas("SpriteAtlas/Gone");
    auto routine = AtlasManager::AsyncUnloadAllAtlas();
    AtlasManager::UnloadAtlas("SpriteAtlas/Gone");  // no longer cached when its turn comes: skipped

    engine::Yield y;
    EXPECT_TRUE(routine->MoveNext(y));
    EXPECT_EQ(y.kind, engine::Yield::Kind::Frame);
    // Three atlases were cached and "Gone" was unloaded by hand. The first step takes "Absent",
    // leaving the game atlas with its two sprites.
    EXPECT_EQ(AtlasManager::atlasCount(), 1u);
    EXPECT_FALSE(AtlasManager::IsAtlasCached("SpriteAtlas/Absent"));
    EXPECT_EQ(AtlasManager::spriteCount(), 2u);

    // Skipping "Gone" costs no step of its own: this same call already unloads the game atlas and
    // its sprites.
    EXPECT_TRUE(routine->MoveNext(y));
    EXPECT_EQ(AtlasManager::atlasCount(), 0u);
    EXPECT_EQ(AtlasManager::spriteCount(), 0u);
    EXPECT_FALSE(SpriteAtlas::IsLoaded(GAME));
    EXPECT_FALSE(routine->MoveNext(y));

    // Run by a step task: one atlas per frame.
    AtlasManager::GetSprite("TQGameDialog", "icn-game-box1");
    AtlasManager::LoadAtlas("SpriteAtlas/Absent");
    quorin::StepTask::Pop()->Delay(AtlasManager::AsyncUnloadAllAtlas())->Execute();
    // Two atlases are cached here. The check allows Execute to take the first one at once, but not
    // both.
    EXPECT_GE(AtlasManager::atlasCount(), 1u);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(AtlasManager::atlasCount(), 0u);
    EXPECT_EQ(AtlasManager::spriteCount(), 0u);
}

TEST_F(AtlasManagerTest, SpriteKeysKeepAtlasAndSpriteNamesApart) {
    // A name that runs on from another atlas's path must not find that atlas's sprite.
    ASSERT_NE(AtlasManager::GetSprite("TQGameDialog", "icn-game-box1"), nullptr);
    // Path and name joined without a separator would give the same text as the sprite just cached,
    // "SpriteAtlas/TQGameDialogicn-game-box1", and return the wrong sprite.
    EXPECT_EQ(AtlasManager::GetSprite("TQGame", "Dialogicn-game-box1"), nullptr);
    EXPECT_TRUE(log.Contains("[TPAtlas] GetError SpriteAtlas/TQGame, Dialogicn-game-box1, "));
    using namespace std::string_view_literals;
    // The sv literal carries its length, so the NUL inside it reaches GetSprite; a plain C string
    // would end there.
    EXPECT_EQ(AtlasManager::GetSprite("TQGameDialog\0icn"sv, "-game-box1"), nullptr);
    EXPECT_TRUE(log.Contains("an atlas path cannot hold a NUL"));

    // The stepwise unload of "X" leaves the sprites of "XY" alone.
    AtlasManager::LoadAtlas("SpriteAtlas/TQGame");  // cached as absent
    auto routine = AtlasManager::AsyncUnloadAllAtlas();
    engine::Yield y;
    EXPECT_TRUE(routine->MoveNext(y));
    EXPECT_FALSE(AtlasManager::IsAtlasCached("SpriteAtlas/TQGame"));
    // "SpriteAtlas/TQGame" is a prefix of the game atlas's path, so dropping sprites by bare path
    // prefix would have taken this one as well.
    EXPECT_TRUE(AtlasManager::IsSpriteCached(GAME, "icn-game-box1"));
}

}  // namespace
