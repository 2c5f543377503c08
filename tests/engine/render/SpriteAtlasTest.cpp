#include "engine/render/SpriteAtlas.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/RenderFixture.h"
#include "support/TempDir.h"

namespace rendertest {
namespace {

using engine::SpriteAtlas;

class SpriteAtlasTest : public RenderFixture {
protected:
    // The root member is already constructed when this body runs, so its path can be used here.
    // The SpriteAtlas folder must exist before the helpers write, since opening an output file
    // does not create folders.
    SpriteAtlasTest() {
        std::filesystem::create_directories(root.path() / "SpriteAtlas");
        engine::Resources::SetRoot(root.path());
    }
    void Write(const std::string& file, const std::string& text) {
        std::ofstream(root.path() / "SpriteAtlas" / file) << text;
    }
    // The page is 16 by 8 pixels, with red in columns 0 to 7 and green in 8 to 15. A failed ASSERT
    // leaves only this helper, and the calling test goes on.
    void WritePage(const std::string& file) {
        ASSERT_TRUE(Blocks(2, 1, 8, {RED, GREEN})->SavePNG(root.path() / "SpriteAtlas" / file));
    }
    testsupport::TempDir root;
};

TEST_F(SpriteAtlasTest, LoadsFramesBordersAndPivotsOnceAndKeepsSpritesAfterUnload) {
    WritePage("Game.png");
    Write("Game.json", R"({"frames": {
        "a": {"x": 0, "y": 0, "w": 8, "h": 8, "border": [1, 2, 3, 4], "pivot": [0.25, 1]},
        "b": {"x": 8, "y": 0, "w": 8, "h": 8},
        "off": {"x": 12, "y": 0, "w": 8, "h": 8}}})");
    auto atlas = SpriteAtlas::Load("SpriteAtlas/Game");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->name(), "Game");
    EXPECT_EQ(atlas->SpriteNames(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(log.CountContaining("frame off lies outside the page of SpriteAtlas/Game"), 1);
    auto a = atlas->GetSprite("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->region, (engine::PixelRect{0, 0, 8, 8}));
    EXPECT_EQ(a->border, (engine::SpriteBorder{1, 2, 3, 4}));
    EXPECT_EQ(a->pivot, (Vector2{0.25f, 1}));
    EXPECT_EQ(a->atlasName, "Game");
    EXPECT_EQ(atlas->GetSprite("nope"), nullptr);

    EXPECT_EQ(SpriteAtlas::Load("SpriteAtlas/Game"), atlas);  // cached
    EXPECT_TRUE(SpriteAtlas::Unload("SpriteAtlas/Game"));
    EXPECT_FALSE(SpriteAtlas::IsLoaded("SpriteAtlas/Game"));
    EXPECT_FALSE(SpriteAtlas::Unload("SpriteAtlas/Game"));
    EXPECT_FALSE(a->bitmap->decoded()) << "nothing drew from the page yet";
    atlas.reset();
    // A sprite taken earlier still draws: it keeps its page.
    Node* canvas = MakeCanvas("Canvas");
    MakeImage(canvas, {0, 0}, {40, 40}, WHITE)->SetSprite(a);
    Frame();
    EXPECT_TRUE(Near(At({0, 0}), RED));
}

TEST_F(SpriteAtlasTest, MissingOrBrokenAtlasesGiveNothingAndOneErrorNamingThePath) {
    Write("Broken.json", "{ not json");
    Write("NoPage.json", R"({"frames": {}})");
    WritePage("Other.png");
    Write("Named.json", R"({"image": "Other.png", "frames": {"b": {"x": 8, "y": 0, "w": 8, "h": 8}}})");
    struct Case {
        const char* path;
        const char* error;
    };
    // The log is cleared for each case, so the count of one error belongs to that path alone. The
    // last path names an atlas that loads below under its plain path, but with the leading ".." it
    // is reported as missing.
    for (const Case& c :
         {Case{"SpriteAtlas/Missing", "[SpriteAtlas] missing atlas: SpriteAtlas/Missing"},
          Case{"SpriteAtlas/Broken", "[SpriteAtlas] malformed atlas SpriteAtlas/Broken"},
          Case{"SpriteAtlas/NoPage", "[SpriteAtlas] cannot read the page of SpriteAtlas/NoPage"},
          Case{"../SpriteAtlas/Named", "[SpriteAtlas] missing atlas: ../SpriteAtlas/Named"}}) {
        log.Clear();
        EXPECT_EQ(SpriteAtlas::Load(c.path), nullptr) << c.path;
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << c.path;
        EXPECT_TRUE(log.Contains(c.error)) << c.path;
    }
    log.Clear();
    // There is no Named.png; the "image" member sends the loader to Other.png instead.
    ASSERT_TRUE(SpriteAtlas::Load("SpriteAtlas/Named"));  // a page named by the table
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(SpriteAtlasTest, APageThatFailsToDecodeLateDrawsTransparentWithOneError) {
    WritePage("Late.png");
    Write("Late.json", R"({"frames": {"a": {"x": 0, "y": 0, "w": 8, "h": 8}}})");
    auto atlas = SpriteAtlas::Load("SpriteAtlas/Late");
    ASSERT_TRUE(atlas);
    // The header was read at load; the rest of the file breaks before anything draws.
    std::filesystem::resize_file(root.path() / "SpriteAtlas" / "Late.png", 40);
    Node* canvas = MakeCanvas("Canvas");
    MakeImage(canvas, {0, 0}, {40, 40}, WHITE)->SetSprite(atlas->GetSprite("a"));
    Frame();
    EXPECT_EQ(log.CountContaining("[Render] cannot decode"), 1);
    EXPECT_TRUE(Near(At({0, 0}), BLACK));
    EXPECT_EQ(atlas->page()->width(), 16);
}

TEST_F(SpriteAtlasTest, ImagesWithAMissingSpriteLogOnceAndDrawTheirColour) {
    WritePage("Game.png");
    Write("Game.json", R"({"frames": {"b": {"x": 8, "y": 0, "w": 8, "h": 8}}})");
    Node* canvas = MakeCanvas("Canvas");
    auto* noAtlas = MakeImage(canvas, {-50, 0}, {20, 20}, BLUE);
    // The part before the slash names the atlas under SpriteAtlas/ and the part after it the
    // frame, as the expected messages show. One image fails on the atlas, the other on the frame.
    noAtlas->Load(nlohmann::json{{"sprite", "Nowhere/b"}});
    auto* noSprite = MakeImage(canvas, {50, 0}, {20, 20}, BLUE);
    noSprite->Load(nlohmann::json{{"sprite", "Game/gone"}});
    // Runs a stretch of time rather than a single frame, so an error repeated on every frame would
    // raise the counts.
    Advance(0.1);
    EXPECT_EQ(noAtlas->sprite(), nullptr);
    EXPECT_EQ(noSprite->sprite(), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
    EXPECT_EQ(log.CountContaining("[SpriteAtlas] missing atlas: SpriteAtlas/Nowhere"), 1);
    EXPECT_EQ(log.CountContaining("[SpriteAtlas] missing sprite: SpriteAtlas/Game/gone"), 1);
    EXPECT_TRUE(Near(At({-50, 0}), BLUE));
    EXPECT_TRUE(Near(At({50, 0}), BLUE));
}

TEST_F(SpriteAtlasTest, TexturesAreUploadedOncePerRendererAndFreedWithTheirBitmap) {
    WritePage("Game.png");
    Write("Game.json",
          R"({"frames": {"a": {"x": 0, "y": 0, "w": 8, "h": 8}, "b": {"x": 8, "y": 0, "w": 8, "h": 8}}})");
    Node* canvas = MakeCanvas("Canvas");
    MakeImage(canvas, {-50, 0}, {20, 20}, WHITE)->SetSprite("Game/a");
    MakeImage(canvas, {50, 0}, {20, 20}, WHITE)->SetSprite("Game/b");
    auto* own = MakeImage(canvas, {0, 50}, {20, 20}, WHITE);
    auto page = Blocks(1, 1, 4, {BLUE});
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->bitmap = page;
    sprite->region = {0, 0, 4, 4};
    own->SetSprite(sprite);
    Frame();
    // Game/a and Game/b share one page and the blue bitmap is the second, so three images need two
    // uploads.
    EXPECT_EQ(render->lastStats().textureUploads, 2);  // one per page, not per sprite
    Frame();
    EXPECT_EQ(render->lastStats().textureUploads, 0);
    EXPECT_EQ(render->renderer().context().textureCount(), 2);

    // The image, the local sprite and the local page pointer each keep the blue bitmap alive, so
    // all three let go. The next frame then leaves only the Game page in the texture count.
    own->SetSprite(nullptr);
    sprite.reset();
    page.reset();
    Frame();
    EXPECT_EQ(render->renderer().context().textureCount(), 1);
}

}  // namespace
}  // namespace rendertest
