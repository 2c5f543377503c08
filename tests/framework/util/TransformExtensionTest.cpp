/*
 * Checks path building, world rectangles, hit tests, reset and copying on nodes built in the
 * fixture's scene. GetWordRect and IsPositionIn throw on a null node, while GetPath and Reset
 * answer null with an empty result and CopyInfo ignores a null source. The hit tests share one box
 * with easy world edges, first in world units and then through the main camera.
 */
#include "framework/util/TransformExtension.h"

#include <gtest/gtest.h>

#include "engine/ui/Camera.h"
#include "framework/util/NullReferenceError.h"
#include "support/EngineFixture.h"

using engine::Node;
using engine::Rect;
using engine::Vector2;
using quorin::TransformExtension;

namespace {

class TransformExtensionTest : public testsupport::EngineFixture {
protected:
    // The main camera is shared, so the view is set before each test; the pixel conversions depend
    // on it.
    TransformExtensionTest() { engine::Camera::main().Set({720, 1280}, 1); }

    // A root whose world rectangle is x 0..200, y 0..100 (pivot at its centre, (100, 50)).
    Node* Box() {
        Node* n = Node::Create("box");
        n->anchoredPosition = {100, 50};
        n->sizeDelta = {200, 100};
        return n;
    }
};

TEST_F(TransformExtensionTest, GetPathJoinsNamesFromTheTop) {
    Node* c = Node::Create("C", Node::Create("B", Node::Create("A")));
    EXPECT_EQ(TransformExtension::GetPath(c), "A/B/C");
    EXPECT_EQ(TransformExtension::GetPath(nullptr), std::nullopt);
}

TEST_F(TransformExtensionTest, GetWordRectScalesTheRectAroundTheWorldPosition) {
    Node* box = Box();
    EXPECT_EQ(TransformExtension::GetWordRect(box), (Rect{0, 0, 200, 100}));

    Node* parent = Node::Create("parent");
    parent->localScale = {2, 0.5f};
    Node* child = Node::Create("child", parent);
    child->sizeDelta = {10, 20};
    child->anchoredPosition = {5, 0};  // world (10, 0)
    // The parent's scale turns 10 x 20 into 20 x 10 and the offset (5, 0) into (10, 0). With the
    // pivot in the middle the corner is (10 - 10, 0 - 5).
    EXPECT_EQ(TransformExtension::GetWordRect(child), (Rect{0, -5, 20, 10}));

    // EXPECT_THROW checks just the type; catching by hand lets the message be compared too, and
    // FAIL covers a call that returns.
    try {
        TransformExtension::GetWordRect(nullptr);
        FAIL() << "no error";
    } catch (const quorin::NullReferenceError& e) {
        EXPECT_STREQ(e.what(), "[GetWordRect] transform is null");
    }
    EXPECT_THROW(TransformExtension::IsPositionIn(nullptr, {0, 0}, true), quorin::NullReferenceError);
}

TEST_F(TransformExtensionTest, IsPositionInHasHalfOpenEdgesAndScalesAboutTheCentre) {
    Node* box = Box();
    struct Case {
        Vector2 point;
        float rectScale;
        bool inside;
    };
    // The scale keeps the centre (100, 50) and multiplies the extents. With 0.5 the width is 100,
    // so x runs from 100 - 50 to 100 + 50, and 150 itself is already outside.
    const Case cases[] = {
        {{0, 0}, 1, true},                                   // left-bottom corner
        {{0, 99.9f}, 1, true},                               // left edge
        {{100, 0}, 1, true},                                 // bottom edge
        {{200, 50}, 1, false},                               // right edge
        {{100, 100}, 1, false},                              // top edge
        {{199.9f, 99.9f}, 1, true},                          // just inside the top-right corner
        {{-0.1f, 50}, 1, false},    {{50, 25}, 0.5f, true},  // scaled: x 50..150, y 25..75
        {{49.9f, 50}, 0.5f, false}, {{150, 50}, 0.5f, false},
        {{100, 75}, 0.5f, false},   {{-50, -25}, 2, true},  // scaled: x -100..300, y -50..150
        {{300, 0}, 2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TransformExtension::IsPositionIn(box, c.point, true, c.rectScale), c.inside)
            << c.point.x << ", " << c.point.y << " scale " << c.rectScale;
}

TEST_F(TransformExtensionTest, IsPositionInConvertsScreenPixelsUnlessWorldSpace) {
    Node* box = Box();
    // Without its third argument IsPositionIn takes screen pixels, so world points first go
    // through the same camera.
    auto screen = [](Vector2 world) { return engine::Camera::main().WorldToScreenPoint(world); };
    EXPECT_TRUE(TransformExtension::IsPositionIn(box, screen({10, 10})));
    EXPECT_FALSE(TransformExtension::IsPositionIn(box, screen({-10, 10})));
    // The same numbers read as world units miss: screen (370, 630) is far right of the box.
    EXPECT_FALSE(TransformExtension::IsPositionIn(box, screen({10, 10}), true));
}

TEST_F(TransformExtensionTest, ResetAndCopyInfo) {
    Node* a = Node::Create("a");
    a->anchoredPosition = {7, 8};
    a->localRotation = 30;
    a->localScale = {2, 2};
    EXPECT_EQ(TransformExtension::Reset(a), a);
    EXPECT_EQ(a->localPosition(), Vector2(0, 0));
    EXPECT_EQ(a->localRotation, 0);
    EXPECT_EQ(a->localScale, Vector2(1, 1));
    EXPECT_EQ(TransformExtension::Reset(nullptr), nullptr);

    // The source has a parent and a transform unlike the defaults, so each copied value, the
    // parent included, can be told from what a new root node has.
    Node* holder = Node::Create("holder");
    Node* target = Node::Create("target", holder);
    target->anchoredPosition = {3, 4};
    target->localRotation = 45;
    target->localScale = {0.5f, 2};
    Node* t = Node::Create("t");
    EXPECT_EQ(TransformExtension::CopyInfo(t, target), t);
    EXPECT_EQ(t->parent(), holder);
    EXPECT_EQ(t->localPosition(), target->localPosition());
    EXPECT_EQ(t->localRotation, 45);
    EXPECT_EQ(t->localScale, Vector2(0.5f, 2));
    EXPECT_EQ(TransformExtension::CopyInfo(t, nullptr), t);
}

}  // namespace
