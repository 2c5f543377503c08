#include "engine/ui/DrawOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "support/EngineFixture.h"

namespace {

using engine::Canvas;
using engine::Node;

class DrawOrderTest : public testsupport::EngineFixture {
protected:
    Canvas* MakeCanvas(const char* name, Node* parent = nullptr) {
        return Node::Create(name, parent)->AddComponent<Canvas>();
    }
    engine::Image* MakeImage(Node* parent, const char* name) {
        return Node::Create(name, parent)->AddComponent<engine::Image>();
    }
    // The names of the graphics' nodes in drawing order.
    std::vector<std::string> Order() {
        std::vector<std::string> names;
        for (const engine::Graphic* g : engine::DrawOrderOf(scene()))
            names.push_back(g->node()->name);
        return names;
    }
};

using Names = std::vector<std::string>;

// The order is kept between calls: each kind of change must still reach it.
TEST_F(DrawOrderTest, KeptOrderFollowsTreeAndSortingChanges) {
    Canvas* a = MakeCanvas("A");
    MakeImage(a->node(), "a1");
    Canvas* b = MakeCanvas("B");
    engine::Image* b1 = MakeImage(b->node(), "b1");
    Canvas* nested = MakeCanvas("Nested", a->node());
    MakeImage(nested->node(), "n1");
    EXPECT_EQ(Order(), (Names{"a1", "n1", "b1"}));

    a->sortingOrder = 2;  // a plain field, no notice given
    EXPECT_EQ(Order(), (Names{"b1", "a1", "n1"}));
    nested->overrideSorting = true;  // a batch of its own at order 0, before B in the hierarchy
    EXPECT_EQ(Order(), (Names{"n1", "b1", "a1"}));
    nested->overrideSorting = false;
    b1->SetEnabled(false);
    EXPECT_EQ(Order(), (Names{"a1", "n1"}));
    MakeImage(a->node(), "a2");
    b1->SetEnabled(true);
    b1->node()->SetParent(a->node(), false);
    EXPECT_EQ(Order(), (Names{"a1", "n1", "a2", "b1"}));
    a->node()->GetChild(0)->SetAsLastSibling();
    EXPECT_EQ(Order(), (Names{"n1", "a2", "b1", "a1"}));
    Node::DestroyImmediate(nested->node());
    EXPECT_EQ(Order(), (Names{"a2", "b1", "a1"}));
}

}  // namespace
