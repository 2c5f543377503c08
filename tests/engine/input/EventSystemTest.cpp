#include "engine/input/EventSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"

using engine::EventSystem;
using engine::Input;
using engine::Node;
using engine::Vector2;

namespace {

using Events = std::vector<std::string>;

class EventSystemTest : public testsupport::UiFixture {
protected:
    std::vector<std::string> HitNames(Vector2 world) {
        std::vector<std::string> names;
        for (auto& r : EventSystem::RaycastAll(Screen(world)))
            names.push_back(r.node->name);
        return names;
    }
    testsupport::PointerRecorder* Record(Node* n) {
        return n->AddComponent<testsupport::PointerRecorder>(&events);
    }
    Events events;
};

TEST_F(EventSystemTest, RaycastListsTargetsTopMostFirstWithSortingOrderBeatingHierarchy) {
    // Sibling order: later draws on top; a child draws over its parent.
    Node* back = Target("back", nullptr, {0, 0}, {300, 300});
    Node* front = Target("front", nullptr, {50, 0}, {100, 100});
    Target("frontChild", front, {0, 0}, {40, 40});
    // A canvas earlier in the hierarchy with a higher sorting order draws over all of them.
    Node* overlay = Node::Create("Overlay");
    overlay->SetAsFirstSibling();
    auto* overlayCanvas = overlay->AddComponent<engine::Canvas>();
    overlayCanvas->sortingOrder = 10;
    Target("popup", overlay, {50, 0}, {60, 60});
    // Left out: not a ray-cast target, disabled, inactive.
    Target("decoration", nullptr, {50, 0})->GetComponent<testsupport::TestGraphic>()->raycastTarget = false;
    Target("disabled", nullptr, {50, 0})->GetComponent<testsupport::TestGraphic>()->SetEnabled(false);
    Target("hidden", nullptr, {50, 0})->SetActive(false);

    EXPECT_EQ(HitNames({50, 0}), (Events{"popup", "frontChild", "front", "back"}));
    EXPECT_EQ(HitNames({-100, 0}), (Events{"back"}));
    EXPECT_TRUE(HitNames({0, 500}).empty());

    overlayCanvas->sortingOrder = -1;  // now below the root canvas
    EXPECT_EQ(HitNames({50, 0}), (Events{"frontChild", "front", "back", "popup"}));
    (void)back;
}

TEST_F(EventSystemTest, DownUpAndClickGoToTheFirstHandlerFromTheHitUpwards) {
    Node* outer = Target("outer", nullptr, {0, 0}, {400, 400});
    Node* panel = Node::Create("panel", outer);
    Node* label = Target("label", panel, {10, 20}, {50, 50});
    Record(outer);
    auto* rec = Record(panel);
    Record(panel);  // every handler on the receiving node gets the event

    Vector2 at = Screen({10, 20});
    Input::InjectTap(at);
    EXPECT_TRUE(events.empty());  // queued until the next frame's input phase
    Frame();
    EXPECT_EQ(events,
              (Events{"panel.down", "panel.down", "panel.up", "panel.up", "panel.click", "panel.click"}));
    EXPECT_EQ(rec->last.pressPosition, at);
    EXPECT_EQ(rec->last.button, engine::PointerButton::Left);
    EXPECT_EQ(rec->last.pointerPressRaycast.node.get(), label);
    EXPECT_EQ(rec->last.pointerCurrentRaycast.worldPosition, (Vector2{10, 20}));

    // Outside the label the outer target is the first handler; the panel, left behind, gets exit.
    events.clear();
    Input::InjectTap(Screen({-150, 0}));
    Frame();
    EXPECT_EQ(events, (Events{"panel.exit", "panel.exit", "outer.down", "outer.up", "outer.click"}));
}

TEST_F(EventSystemTest, LeavingThePressedTargetSendsExitAndReleasingElsewhereDoesNotClick) {
    Node* a = Target("a", nullptr, {0, 0});
    Node* b = Target("b", nullptr, {0, 300});
    Record(a);
    Record(b);

    Input::InjectPointerDown(Input::ScreenPointOf(*a));
    Frame();
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
    Input::InjectPointerMove(Screen({0, -400}));
    Frame();
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
    Input::InjectPointerUp(Screen({0, -400}));
    Frame();
    EXPECT_EQ(events, (Events{"a.down", "a.exit", "a.up"}));

    // Pressed on a, released on b: b gets neither up nor click.
    events.clear();
    Input::InjectPointerDown(Input::ScreenPointOf(*a));
    Input::InjectPointerMove(Input::ScreenPointOf(*b));
    Input::InjectPointerUp(Input::ScreenPointOf(*b));
    Frame();
    EXPECT_EQ(events, (Events{"a.down", "a.exit", "a.up"}));

    // Dragged off and back before release still clicks (b, hovered until now, is left first).
    events.clear();
    Input::InjectPointerDown(Input::ScreenPointOf(*a));
    Input::InjectPointerMove(Screen({0, -400}));
    Input::InjectPointerMove(Input::ScreenPointOf(*a));
    Input::InjectPointerUp(Input::ScreenPointOf(*a));
    Frame();
    EXPECT_EQ(events, (Events{"b.exit", "a.down", "a.exit", "a.up", "a.click"}));
}

TEST_F(EventSystemTest, TargetMovingAwayFromAStillPointerGetsExitAndNoClick) {
    Node* a = Target("a", nullptr, {0, 0});
    Record(a);
    Input::InjectPointerDown(Input::ScreenPointOf(*a));
    Frame();
    a->anchoredPosition = {0, 400};
    Frame();
    Input::InjectPointerUp(Screen({0, 0}));
    Frame();
    EXPECT_EQ(events, (Events{"a.down", "a.exit", "a.up"}));
}

TEST_F(EventSystemTest, DisabledHandlersAndDestroyedTargetsGetNothing) {
    Node* a = Target("a", nullptr, {0, 0});
    auto* rec = Record(a);
    rec->SetEnabled(false);
    Input::InjectTap(Input::ScreenPointOf(*a));
    Frame();
    EXPECT_TRUE(events.empty());

    rec->SetEnabled(true);
    Input::InjectPointerDown(Input::ScreenPointOf(*a));
    Frame();
    Node::Destroy(a);
    Frame();
    Input::InjectPointerUp(Screen({0, 0}));
    Frame();
    EXPECT_EQ(events, (Events{"a.down"}));
}

}  // namespace
