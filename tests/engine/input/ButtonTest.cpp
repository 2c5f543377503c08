#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "UiFixture.h"

using engine::Button;
using engine::Color;
using engine::Input;
using engine::Node;
using engine::Vector2;

namespace {

class ButtonTest : public testsupport::UiFixture {
protected:
    Button* MakeButton(Vector2 centre = {0, 0}) {
        Node* n = Target("button", nullptr, centre);
        auto* b = n->AddComponent<Button>();
        b->onClick.AddListener([this] { ++clicks; }).Release();
        return b;
    }
    void Tap(const Button* b) {
        Input::InjectTap(*b->node());
        Frame();
    }
    int clicks = 0;
};

TEST_F(ButtonTest, ClickRunsListenersInOrderFromASnapshot) {
    Button* b = MakeButton();
    std::vector<int> order;
    b->onClick.AddListener([&] { order.push_back(1); }).Release();
    engine::Registration second = b->onClick.AddListener([&] { order.push_back(2); });
    b->onClick
        .AddListener([&] {
            order.push_back(3);
            b->onClick.AddListener([&] { order.push_back(4); }).Release();  // runs from the next click on
        })
        .Release();
    Tap(b);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(clicks, 1);

    order.clear();
    second.Remove();
    Tap(b);
    EXPECT_EQ(order, (std::vector<int>{1, 3, 4}));

    b->onClick.RemoveAllListeners();
    Tap(b);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, AThrowingListenerNeverKeepsTheOthersFromTheClick) {
    Button* b = MakeButton();
    int later = 0;
    b->onClick.AddListener([] { throw std::runtime_error("bad listener"); }).Release();
    b->onClick.AddListener([] { throw 7; }).Release();
    b->onClick.AddListener([&] { ++later; }).Release();
    Tap(b);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(later, 1);
}

TEST_F(ButtonTest, IgnoresTapsUnlessInteractableEnabledAndActive) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*block)(Button&);
    };
    const Case cases[] = {
        {"not interactable", [](Button& b) { b.SetInteractable(false); }},
        {"disabled", [](Button& b) { b.SetEnabled(false); }},
        {"inactive", [](Button& b) { b.node()->SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks = 0;
        Button* b = MakeButton();
        c.block(*b);
        Tap(b);
        EXPECT_EQ(clicks, 0);
        // The buttons all sit at the same place, so this one is removed before the next case taps
        // there.
        Node::Destroy(b->node());
        Frame();
    }
}

TEST_F(ButtonTest, PressFeedbackFollowsThePointerAndDraggingOffDoesNotClick) {
    Button* b = MakeButton();
    auto* g = b->node()->GetComponent<testsupport::TestGraphic>();
    g->color = Color{1, 0.5f, 0, 1};
    b->pressedColor = Color{0.5f, 0.5f, 0.5f, 1};

    Input::InjectPointerDown(Input::ScreenPointOf(*b->node()));
    Frame();
    EXPECT_TRUE(b->isPressed());
    // The tint multiplies the graphic's own colour channel by channel: 1 * 0.5, 0.5 * 0.5 and 0 *
    // 0.5, with alpha 1 * 1.
    EXPECT_EQ(g->color, (Color{0.5f, 0.25f, 0, 1}));
    Input::InjectPointerMove(Screen({0, 500}));
    Frame();
    // The colour returns as soon as the pointer leaves, while the button is still held down.
    EXPECT_EQ(g->color, (Color{1, 0.5f, 0, 1}));
    Input::InjectPointerUp(Screen({0, 500}));
    Frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b->isPressed());

    // Scale transition: pressed scale, back to the original when released.
    b->transition = Button::Transition::Scale;
    // Starting from 2 and not 1 shows that the pressed scale is relative: 1.8 is nine tenths of 2.
    b->node()->localScale = {2, 2};
    Input::InjectPointerDown(Input::ScreenPointOf(*b->node()));
    Frame();
    EXPECT_NEAR(b->node()->localScale.x, 1.8f, 1e-5f);
    Input::InjectPointerUp(Input::ScreenPointOf(*b->node()));
    Frame();
    EXPECT_EQ(b->node()->localScale, (Vector2{2, 2}));
    EXPECT_EQ(clicks, 1);

    // Not interactable: the disabled tint, removed again when interactable.
    b->transition = Button::Transition::ColorTint;
    b->SetInteractable(false);
    // Applied at once by SetInteractable, with no frame in between. It is computed from the
    // original colour, which is why the exact values come back below.
    EXPECT_EQ(g->color, (Color{1 * 0.784f, 0.5f * 0.784f, 0, 0.5f}));
    b->SetInteractable(true);
    EXPECT_EQ(g->color, (Color{1, 0.5f, 0, 1}));
}

TEST_F(ButtonTest, LoadAndSaveKeepPlainProperties) {
    // Neither button is attached to a node, so setting, saving and loading these properties must
    // work without one.
    Button original;
    original.SetInteractable(false);
    original.transition = Button::Transition::Scale;
    original.pressedColor = Color{1, 0, 0, 1};
    original.pressedScale = 0.8f;
    original.targetGraphicPath = "Icon";
    nlohmann::json saved;
    original.Save(saved);

    Button copy;
    copy.Load(saved);
    EXPECT_FALSE(copy.interactable());
    EXPECT_EQ(copy.transition, Button::Transition::Scale);
    EXPECT_EQ(copy.pressedColor, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(copy.pressedScale, 0.8f);
    EXPECT_EQ(copy.targetGraphicPath, "Icon");

    // An unknown transition name and a colour of the wrong kind are both refused with the same
    // exception type.
    EXPECT_THROW(copy.Load(nlohmann::json{{"transition", "Wobble"}}), std::invalid_argument);
    EXPECT_THROW(copy.Load(nlohmann::json{{"pressedColor", 12}}), std::invalid_argument);
}

}  // namespace
