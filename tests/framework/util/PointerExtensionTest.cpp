/*
 * Checks PointerExtension::IsPointerOverUIObject with two overlapping squares on a canvas. One
 * test passes screen positions directly, the other injects pointer events and asks about the
 * current pointer. World positions are turned into screen points by Screen(), and injected input
 * is read after a Frame().
 */
#include "framework/util/PointerExtension.h"

#include <gtest/gtest.h>

#include "engine/ComponentRegistry.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "support/EngineFixture.h"

using engine::Node;
using engine::Vector2;
using quorin::PointerExtension;

namespace {

// Gives a node a Graphic without painting anything, since these tests look only at hits.
class Solid : public engine::Graphic {
    TORQLY_COMPONENT(Solid)
public:
    void Draw(engine::RenderContext&) const override {}
};

class PointerExtensionTest : public testsupport::EngineFixture {
protected:
    PointerExtensionTest() {
        engine::Camera::main().Set({720, 1280}, 1);
        // The event system is installed for this engine before any test asks what lies under the
        // pointer.
        engine::EventSystem::Install(eng());
        Node* canvas = Node::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        // Anchors at the two corners stretch the canvas over the full area.
        canvas->anchorMin = {0, 0};
        canvas->anchorMax = {1, 1};
        button = Node::Create("button", canvas);
        button->sizeDelta = {100, 100};
        button->AddComponent<Solid>();
        cover = Node::Create("cover", canvas);
        cover->anchoredPosition = {40, 0};
        cover->sizeDelta = {100, 100};
        cover->AddComponent<Solid>();
    }
    // Input state is static, so a button left held by one test would otherwise count as pressed in
    // the next.
    ~PointerExtensionTest() override { engine::Input::Reset(); }
    static Vector2 Screen(Vector2 world) { return engine::Camera::main().WorldToScreenPoint(world); }

    Node* button = nullptr;  // x -50..50
    Node* cover = nullptr;   // x -10..90, drawn above the button
};

TEST_F(PointerExtensionTest, OverUIObjectLooksAtEveryHitNotOnlyTheTopOne) {
    // The squares overlap from x -10 to 50, so a point at x 0 hits both and either node can be
    // asked for.
    EXPECT_TRUE(PointerExtension::IsPointerOverUIObject(Screen({0, 0})));
    EXPECT_TRUE(PointerExtension::IsPointerOverUIObject(Screen({0, 0}), button));  // under the cover
    EXPECT_TRUE(PointerExtension::IsPointerOverUIObject(Screen({0, 0}), cover));
    // At x -30 only the button is hit, because the cover starts at -10. At x 200 both are missed.
    EXPECT_FALSE(PointerExtension::IsPointerOverUIObject(Screen({-30, 0}), cover));
    EXPECT_FALSE(PointerExtension::IsPointerOverUIObject(Screen({200, 0})));
    EXPECT_FALSE(PointerExtension::IsPointerOverUIObject(Screen({200, 0}), button));
}

TEST_F(PointerExtensionTest, CurrentPointerCountsOnlyWhileTheButtonIsHeld) {
    engine::Input::InjectPointerMove(Screen({0, 0}));
    Frame();
    EXPECT_FALSE(PointerExtension::IsPointerOverUIObject());  // hovering is not pointing

    engine::Input::InjectPointerDown(Screen({0, 0}));
    Frame();
    EXPECT_TRUE(PointerExtension::IsPointerOverUIObject());

    // The button is still held here, so the false result comes from the position: x 300 lies
    // beyond both squares.
    engine::Input::InjectPointerMove(Screen({300, 0}));
    Frame();
    EXPECT_FALSE(PointerExtension::IsPointerOverUIObject());

    // The release happens over the squares again, so this time it is the missing press that makes
    // the result false.
    engine::Input::InjectPointerUp(Screen({0, 0}));
    Frame();
    EXPECT_FALSE(PointerExtension::IsPointerOverUIObject());
}

}  // namespace
