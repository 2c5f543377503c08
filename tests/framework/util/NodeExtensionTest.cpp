/*
 * Exercises the NodeExtension helpers on small node trees: adding and removing components, setting
 * layers and overriding canvas sorting. The helpers treat an absent node differently, since
 * GetOrAddComponent throws while RemoveComponent and Layer accept null. Destruction is checked
 * through Ref handles after a Frame().
 */
#include "framework/util/NodeExtension.h"

#include <gtest/gtest.h>

#include "engine/ComponentRegistry.h"
#include "engine/Layers.h"
#include "engine/ui/Canvas.h"
#include "support/EngineFixture.h"

using engine::Node;
using engine::Ref;
using quorin::NodeExtension;

namespace {

class Marker : public engine::Component {
    TORQLY_COMPONENT(Marker)
};
class Other : public engine::Component {
    TORQLY_COMPONENT(Other)
};

class NodeExtensionTest : public testsupport::EngineFixture {
protected:
    // Layer names are shared by the whole process, so a name set in one test would otherwise still
    // be there in the next.
    ~NodeExtensionTest() override { engine::Layers::Reset(); }
};

TEST_F(NodeExtensionTest, GetOrAddComponentAddsOnceAndRaisesForAnAbsentNode) {
    Node* n = Node::Create("n");
    Marker* first = NodeExtension::GetOrAddComponent<Marker>(n);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(NodeExtension::GetOrAddComponent<Marker>(n), first);
    EXPECT_EQ(n->GetComponents<Marker>().size(), 1u);
    // The error is caught by hand because its text is part of what is checked, not just its type.
    try {
        NodeExtension::GetOrAddComponent<Marker>(nullptr);
        FAIL() << "no error";
    } catch (const quorin::NullReferenceError& e) {
        EXPECT_STREQ(e.what(), "Null object can not get component!");
    }
}

TEST_F(NodeExtensionTest, RemoveComponentDestroysTheWholeNodeOnlyWhenItHasTheComponent) {
    Node* parent = Node::Create("parent");
    Ref<Node> with(Node::Create("with", parent));
    Ref<Node> child(Node::Create("child", with.get()));
    Ref<Node> without(Node::Create("without", parent));
    with->AddComponent<Marker>();
    without->AddComponent<Other>();

    // Despite its name the call destroys the node that owns the component, and the child goes with
    // it. The node without a Marker and the null are left alone, so the parent ends with one
    // child.
    NodeExtension::RemoveComponent<Marker>(with.get());
    NodeExtension::RemoveComponent<Marker>(without.get());
    NodeExtension::RemoveComponent<Marker>(nullptr);
    Frame();
    EXPECT_FALSE(with);
    EXPECT_FALSE(child);
    EXPECT_TRUE(without);
    EXPECT_NE(without->GetComponent<Other>(), nullptr);
    EXPECT_EQ(parent->childCount(), 1);
}

TEST_F(NodeExtensionTest, LayerByNumberOrNameKeepsTheLayerWhenInvalid) {
    engine::Layers::SetName(8, "Screw");
    Node* n = Node::Create("n");
    EXPECT_EQ(NodeExtension::Layer(n, "Screw"), n);
    EXPECT_EQ(n->layer(), 8);
    // An unknown name is logged and the node keeps layer 8. The node is still returned, so chained
    // calls go on working.
    EXPECT_EQ(NodeExtension::Layer(n, "NoSuchLayer"), n);
    EXPECT_EQ(n->layer(), 8);
    EXPECT_TRUE(log.Contains("unknown layer NoSuchLayer for n"));
    NodeExtension::Layer(n, 3);
    EXPECT_EQ(n->layer(), 3);
    // The number 32 is refused and layer 3 stays.
    NodeExtension::Layer(n, 32);
    EXPECT_EQ(n->layer(), 3);
    EXPECT_EQ(NodeExtension::Layer(static_cast<Node*>(nullptr), 1), nullptr);
}

TEST_F(NodeExtensionTest, CanvasSortingAddsACanvasAndUnsortingOnlyClearsTheFlag) {
    Node* n = Node::Create("n");
    NodeExtension::ChangeCanvasSorting(n, "Default", 101);
    auto* canvas = n->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->overrideSorting);
    EXPECT_EQ(canvas->sortingLayerName, "Default");
    EXPECT_EQ(canvas->sortingOrder, 101);

    // A second call reuses the canvas that the first one added and just updates its values.
    NodeExtension::ChangeCanvasSorting(n, "Default", 102);
    EXPECT_EQ(n->GetComponents<engine::Canvas>().size(), 1u);
    EXPECT_EQ(canvas->sortingOrder, 102);

    // Only overrideSorting is cleared. The order 102 stays stored on the canvas.
    NodeExtension::ChangeCanvasUnsorting(n);
    EXPECT_FALSE(canvas->overrideSorting);
    EXPECT_EQ(canvas->sortingOrder, 102);

    Node* plain = Node::Create("plain");
    // Unsorting must not add a canvas to a node that has none, unlike ChangeCanvasSorting.
    NodeExtension::ChangeCanvasUnsorting(plain);
    EXPECT_EQ(plain->GetComponent<engine::Canvas>(), nullptr);
}

}  // namespace
