/*
 * Sets a screen size, adds a scaler to a root node, runs a frame and compares the resulting scale
 * and canvas size with worked-out values. The frame is the step that matters: the screen and the
 * settings take effect on the main camera and the scene during it, so a change shows after the
 * next frame. The last test renders offscreen and checks the same mapping in pixels.
 */
#include "engine/ui/CanvasScaler.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/RenderFixture.h"

namespace rendertest {
namespace {

using engine::CanvasScaler;
using engine::PixelSize;

class CanvasScalerTest : public testsupport::EngineFixture {
protected:
    // Screen and the main camera are reached through static calls, so a size set here would carry
    // over into later tests.
    ~CanvasScalerTest() override {
        engine::Screen::Reset();
        engine::Camera::main().Set({720, 1280}, 1);
    }
};

TEST_F(CanvasScalerTest, ScalesTheCameraAndCanvasToTheScreen) {
    struct Case {
        PixelSize screen;
        float match;
        float scale;
        // The screen divided by the scale: 1080 x 2400 at 1.5 is 720 x 1600.
        Vector2 canvas;
    };
    // Matching on width gives screen width / 720, on height screen height / 1280. At 0.5 the two
    // are blended as logarithms: sqrt(1.7778 * 0.5625) = 1, where a plain average would give 1.17.
    const Case cases[] = {
        {{720, 1280}, 0, 1, {720, 1280}},
        {{1080, 1920}, 0, 1.5f, {720, 1280}},
        {{1080, 1920}, 1, 1.5f, {720, 1280}},
        {{1080, 2400}, 0, 1.5f, {720, 1600}},           // tall phone: more canvas height
        {{1280, 720}, 0, 1280.0f / 720, {720, 405}},    // wide screen matched on width
        {{1280, 720}, 1, 0.5625f, {2275.5556f, 1280}},  // ... on height
        {{1280, 720}, 0.5f, 1, {1280, 720}},            // log-space blend of 1.78 and 0.5625
    };
    for (const Case& c : cases) {
        engine::Screen::SetSize(c.screen);
        Node* root = Node::Create("Root");
        root->AddComponent<engine::Canvas>();
        auto* scaler = root->AddComponent<CanvasScaler>();
        scaler->matchWidthOrHeight = c.match;
        Frame();
        const std::string label = std::to_string(c.screen.width) + "x" + std::to_string(c.screen.height) +
                                  " match " + std::to_string(c.match);
        EXPECT_NEAR(scaler->scaleFactor(), c.scale, 1e-4) << label;
        EXPECT_NEAR(engine::Camera::main().scaleFactor(), c.scale, 1e-4) << label;
        EXPECT_NEAR(scene().canvasSize().x, c.canvas.x, 1e-2) << label;
        EXPECT_NEAR(scene().canvasSize().y, c.canvas.y, 1e-2) << label;
        // The root canvas covers the screen: its top-left corner is the screen's.
        EXPECT_NEAR(root->size().x, c.canvas.x, 1e-2) << label;
        // Index 1 is the top left and 3 the bottom right; screen y runs down, so they map to (0,
        // 0) and the full screen size.
        Vector2 corners[4];
        root->GetWorldCorners(corners);
        Vector2 topLeft = engine::Camera::main().WorldToScreenPoint(corners[1]);
        EXPECT_NEAR(topLeft.x, 0, 1e-2) << label;
        EXPECT_NEAR(topLeft.y, 0, 1e-2) << label;
        Vector2 bottomRight = engine::Camera::main().WorldToScreenPoint(corners[3]);
        EXPECT_NEAR(bottomRight.x, c.screen.width, 1e-2) << label;
        EXPECT_NEAR(bottomRight.y, c.screen.height, 1e-2) << label;
        // Removed at once, so the next case does not have two scalers setting one camera.
        Node::DestroyImmediate(root);
    }
}

TEST_F(CanvasScalerTest, FollowsScreenAndSettingChanges) {
    engine::Screen::SetSize({720, 1280});
    Node* root = Node::Create("Root");
    auto* scaler = root->AddComponent<CanvasScaler>();
    Frame();
    EXPECT_FLOAT_EQ(scaler->scaleFactor(), 1);

    engine::Screen::SetSize({360, 640});  // a window resize
    Frame();
    EXPECT_FLOAT_EQ(engine::Camera::main().scaleFactor(), 0.5f);
    EXPECT_EQ(engine::Camera::main().screenSize(), (Vector2{360, 640}));

    scaler->referenceResolution = {360, 640};
    Frame();
    EXPECT_FLOAT_EQ(engine::Camera::main().scaleFactor(), 1);
    EXPECT_EQ(scene().canvasSize(), (Vector2{360, 640}));

    nlohmann::json saved;
    scaler->Save(saved);
    // No frame runs after this, so the two scalers do not compete for the camera.
    auto* copy = Node::Create("Copy")->AddComponent<CanvasScaler>();
    copy->Load(nlohmann::json::parse(R"({"referenceResolution": [1080, 1920], "matchWidthOrHeight": 2})"));
    EXPECT_EQ(copy->referenceResolution, (Vector2{1080, 1920}));
    EXPECT_FLOAT_EQ(copy->matchWidthOrHeight, 1);  // clamped
    copy->Load(saved);
    EXPECT_EQ(copy->referenceResolution, (Vector2{360, 640}));
}

TEST_F(CanvasScalerTest, DrawsTheReferenceCanvasOverTheWholeScreen) {
    // 360 x 640 pixels showing the 720 x 1280 canvas: a 360-unit square is 180 pixels.
    auto render = std::make_unique<engine::RenderSystem>(
        eng(), engine::RenderSettings{.kind = engine::RendererKind::Offscreen, .size = {360, 640}});
    Node* root = Node::Create("Root");
    root->AddComponent<engine::Canvas>();
    root->AddComponent<CanvasScaler>();
    Node* corner = Node::Create("Corner", root);
    // Anchors and pivot share the corner, so the default offset puts the square flush with it.
    corner->anchorMin = corner->anchorMax = corner->pivot = {0, 1};  // top-left
    corner->sizeDelta = {360, 360};
    corner->AddComponent<engine::Image>()->color = RED;
    Frame();
    EXPECT_TRUE(Near(render->PixelAt(2, 2), RED));
    EXPECT_TRUE(Near(render->PixelAt(177, 177), RED));
    // 3 pixels past the 180-pixel edge, as 177 above is 3 before it.
    EXPECT_TRUE(Near(render->PixelAt(183, 183), BLACK));
    EXPECT_TRUE(Near(render->PixelAt(359, 639), BLACK));
    scene().Clear();
}

}  // namespace
}  // namespace rendertest
