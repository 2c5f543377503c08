#include "framework/util/ObjectExtension.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/ComponentRegistry.h"
#include "engine/PropertyArchive.h"
#include "support/EngineFixture.h"

using engine::Node;
using engine::Ref;
using quorin::ObjectExtension;

namespace {

class Counter : public engine::Component {
    TORQLY_COMPONENT(Counter)
public:
    std::int32_t value = 0;
    void Properties(engine::PropertyArchive& a) override {
        Component::Properties(a);
        a.Property("value", value);
    }
};

class ObjectExtensionTest : public testsupport::EngineFixture {
protected:
    ObjectExtensionTest() { engine::ComponentRegistry::Register<Counter>(); }
};

TEST_F(ObjectExtensionTest, InstantiateClonesANodeOrAComponentsNode) {
    EXPECT_EQ(ObjectExtension::Instantiate(static_cast<const Node*>(nullptr)), nullptr);
    Node* parent = Node::Create("parent");
    Node* original = Node::Create("item", parent);
    Node::Create("part", original);
    original->AddComponent<Counter>()->value = 1;
    // Two counters on one node, with values 1 and 2, show whether cloning a component returns the
    // matching one and not simply the first of its type.
    Counter* second = original->AddComponent<Counter>();
    second->value = 2;

    Node* copy = ObjectExtension::Instantiate(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    // The copy has no parent, although the original sits under one.
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_EQ(copy->name, "item");
    ASSERT_NE(copy->Find("part"), nullptr);

    Counter* copied = ObjectExtension::Instantiate(second);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, second);
    EXPECT_EQ(copied->value, 2);
    // Cloning a component copies its whole node, so the first counter is present in the copy as
    // well.
    EXPECT_EQ(copied->node()->GetComponents<Counter>().size(), 2u);
}

TEST_F(ObjectExtensionTest, NameRenamesTheNodeOfAnyObject) {
    Node* n = Node::Create("n");
    Counter* c = n->AddComponent<Counter>();
    EXPECT_EQ(ObjectExtension::Name(n, "renamed"), n);
    EXPECT_EQ(n->name, "renamed");
    // Renaming through a component changes its node's name but returns the component, which keeps
    // the caller's type for chaining.
    EXPECT_EQ(ObjectExtension::Name(c, "again"), c);
    EXPECT_EQ(n->name, "again");
    EXPECT_EQ(ObjectExtension::Name(static_cast<Node*>(nullptr), "x"), nullptr);
}

TEST_F(ObjectExtensionTest, DestroyWaitsForTheDelayInGameTime) {
    Ref<Node> later(Node::Create("later"));
    Ref<Node> now(Node::Create("now"));
    Node* holder = Node::Create("holder");
    Ref<Counter> component(holder->AddComponent<Counter>());
    // The three advances below add up to 0.2, 0.4 and 0.55. The component, due at 0.1, is gone
    // after the first, and the node due at 0.5 only after the last.
    ObjectExtension::Destroy(later.get(), 0.5f);
    ObjectExtension::Destroy(now.get());
    ObjectExtension::Destroy(component.get(), 0.1f);
    ObjectExtension::Destroy(nullptr, 1);
    Frame();
    EXPECT_FALSE(now);
    EXPECT_TRUE(later);
    Advance(0.2);
    EXPECT_FALSE(component);
    EXPECT_NE(scene().Find("holder"), nullptr);  // only the component went
    Advance(0.2);
    EXPECT_TRUE(later);
    Advance(0.15);
    EXPECT_FALSE(later);
}

TEST_F(ObjectExtensionTest, DelayedDestroyOfAnObjectAlreadyGoneDoesNothing) {
    Ref<Node> n(Node::Create("n"));
    // The delayed request is still pending when the node is destroyed directly. When its time
    // comes it must find the object gone and log no error.
    ObjectExtension::Destroy(n.get(), 0.3f);
    Node::Destroy(n.get());
    Frame();
    EXPECT_FALSE(n);
    Advance(0.5);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(ObjectExtensionTest, KeepOnSceneLoadMarksTheTopNode) {
    Node* top = Node::Create("top");
    Node* leaf = Node::Create("leaf", Node::Create("mid", top));
    Counter* c = leaf->AddComponent<Counter>();
    // The call is made on a component two levels down, but the mark belongs on the top node, so
    // the whole tree stays together across the load.
    EXPECT_EQ(ObjectExtension::KeepOnSceneLoad(c), c);
    EXPECT_TRUE(top->dontDestroyOnLoad);
    Node::Create("other");
    scene().LoadNew();
    EXPECT_NE(scene().Find("top/mid/leaf"), nullptr);
    EXPECT_EQ(scene().Find("other"), nullptr);
}

struct Base {
    virtual ~Base() = default;
};
struct Derived : Base {};
// Has no virtual function, so a dynamic_cast from it would not compile. As must still accept it
// and give null.
struct Plain {};

TEST(AsTest, CastsSafelyOrGivesAbsent) {
    Derived d;
    Base b;
    Base* viaBase = &d;
    EXPECT_EQ(quorin::As<Derived>(viaBase), &d);
    // The object really is a Base, so the downcast fails at run time and gives null, not an
    // invalid pointer.
    EXPECT_EQ(quorin::As<Derived>(&b), nullptr);
    EXPECT_EQ(quorin::As<Base>(&d), &d);
    EXPECT_EQ(quorin::As<Derived>(static_cast<Base*>(nullptr)), nullptr);
    Plain p;
    EXPECT_EQ(quorin::As<Derived>(&p), nullptr);

    std::shared_ptr<Base> shared = std::make_shared<Derived>();
    // The shared_ptr form gives a shared_ptr to the same object, not to a copy.
    EXPECT_EQ(quorin::As<Derived>(shared).get(), shared.get());
    EXPECT_EQ(quorin::As<Derived>(std::make_shared<Base>()), nullptr);
}

}  // namespace
