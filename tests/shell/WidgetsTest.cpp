/*
 * Checks three small shell components on a live headless scene: the button press effect, the
 * sorting of nested canvases inside a dialog, and the frame rate display. Input is injected and
 * then takes effect through Frame(), so each check follows the frame that handles it. Sounds are
 * observed through the audio manager's last play time and warnings through the captured log.
 */
#include <gtest/gtest.h>

#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "framework/ui/DialogManager.h"
#include "shell/ButtonEffect.h"
#include "shell/DebugFPS_.h"
#include "shell/ShellFixture.h"
#include "shell/UISortOrderUtil.h"

namespace shelltest {
namespace {

using engine::Node;

class WidgetsTest : public ShellFixture {
protected:
    // A root canvas with a 200 x 100 button at the centre.
    engine::Button* MakeButton(engine::Button::Transition transition, bool withImage) {
        Node* canvas = Node::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        Node* n = Node::Create("Btn", canvas);
        n->sizeDelta = {200, 100};
        if (withImage) {
            n->AddComponent<engine::Image>();
        } else {
            // The pointer hits a child; the button's node has no image of its own.
            Node* hit = Node::Create("Hit", n);
            // Stretched anchors make the child span its parent, so a press at the button's centre
            // lands on it.
            hit->anchorMin = {0, 0};
            hit->anchorMax = {1, 1};
            hit->AddComponent<engine::Image>();
        }
        auto* button = n->AddComponent<engine::Button>();
        button->transition = transition;
        n->AddComponent<torqly::ButtonEffect>();
        return button;
    }
};

TEST_F(WidgetsTest, ButtonEffectScalesOnlyWhatCanShowItAndAlwaysClicks) {
    struct Case {
        engine::Button::Transition transition;
        bool withImage;
        float pressedScale;
    };
    // Only a tinting button with an image on its own node is expected to shrink, to 0.9. Taking
    // away either the transition or the image leaves the scale at 1, yet the click must sound in
    // all three cases.
    for (Case c : {Case{engine::Button::Transition::ColorTint, true, 0.9f},
                   Case{engine::Button::Transition::None, true, 1},
                   Case{engine::Button::Transition::ColorTint, false, 1}}) {
        SCOPED_TRACE(testing::Message()
                     << "transition " << static_cast<int>(c.transition) << " image " << c.withImage);
        engine::Button* button = MakeButton(c.transition, c.withImage);
        Frame();
        Node* n = button->node();
        engine::Vector2 centre = engine::Camera::main().WorldToScreenPoint(n->position());
        engine::Input::InjectPointerDown(centre);
        Frame();
        EXPECT_FLOAT_EQ(n->localScale.x, c.pressedScale);
        // Dragging off restores the scale at once.
        engine::Input::InjectPointerMove({1, 1});
        Frame();
        EXPECT_FLOAT_EQ(n->localScale.x, 1);
        engine::Input::InjectPointerUp({1, 1});
        Frame();
        // Later rounds start with the previous round's play time, or -1 if none, so the tap has to
        // yield a strictly later time rather than just any play.
        float before = LastPlay("click");
        engine::Input::InjectTap(*n);
        Frame();
        EXPECT_GT(LastPlay("click"), before);
        // The next round puts its button at the same centre, so this one has to go first.
        scene().Clear();
    }
}

TEST_F(WidgetsTest, UISortOrderUtilKeepsNestedCanvasesInTheDialogsBand) {
    WriteDialog("SettingDialog");
    auto* dialog = quorin::DialogManager::Open("SettingDialog");
    Node* nested = Node::Create("Nested", dialog->content());
    auto* inner = nested->AddComponent<engine::Canvas>();
    inner->overrideSorting = true;
    inner->sortingOrder = 150;
    Node* hidden = Node::Create("Hidden", nested);
    // Inactive before its canvas is added, which checks that canvases on hidden nodes are adjusted
    // too.
    hidden->SetActive(false);
    auto* hiddenCanvas = hidden->AddComponent<engine::Canvas>();
    hiddenCanvas->sortingOrder = 7;
    auto* util = dialog->content()->AddComponent<torqly::UISortOrderUtil>();
    Frame();  // starts the component
    // The expected orders equal 300 plus the last two digits of the old order: 150 becomes 350, 7
    // becomes 307 and, further down, 20 becomes 320.
    EXPECT_EQ(inner->sortingOrder, 350);
    EXPECT_EQ(hiddenCanvas->sortingOrder, 307);
    EXPECT_EQ(util->sortingOrders().size(), 3u);

    // Adjusted once: a refresh only takes canvases added since.
    Node* later = Node::Create("Later", nested);
    auto* laterCanvas = later->AddComponent<engine::Canvas>();
    laterCanvas->sortingOrder = 20;
    util->RefreshSortOrder();
    EXPECT_EQ(inner->sortingOrder, 350);
    EXPECT_EQ(laterCanvas->sortingOrder, 320);

    Node* outside = Node::Create("Outside");
    auto* lost = outside->AddComponent<torqly::UISortOrderUtil>();
    // Emptied so that the message can only come from the refresh below, made on a node outside any
    // dialog.
    log.Clear();
    lost->RefreshSortOrder();
    EXPECT_TRUE(log.Contains("Dialog Canvas is null"));
    EXPECT_TRUE(lost->sortingOrders().empty());
}

TEST_F(WidgetsTest, DebugFpsRemovesItselfOnStartAndMeasuresWhenShown) {
    Node* n = Node::Create("Debug");
    n->AddComponent<torqly::DebugFPS_>();
    Frame();
    Frame();
    EXPECT_EQ(n->GetComponent<torqly::DebugFPS_>(), nullptr);

    torqly::DebugFPS_ probe;  // the measurement alone, off the scene
    probe.showFps = true;
    // Twelve ticks of 0.02 s make 0.24 s, so a reading near 50 has to be available within that
    // time.
    for (int i = 0; i < 12; ++i)
        probe.Tick(1.0f / 50);
    EXPECT_NEAR(probe._FPS, 50, 0.5);
}

}  // namespace
}  // namespace shelltest
