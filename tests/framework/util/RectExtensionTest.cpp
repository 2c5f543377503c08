#include "framework/util/RectExtension.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

using engine::Node;
using engine::Vector2;
using quorin::RectExtension;

namespace {

class RectExtensionTest : public testsupport::EngineFixture {};

TEST_F(RectExtensionTest, WorldSizeAndCentreFollowScaleAndPivot) {
    Node* parent = Node::Create("parent");
    parent->localScale = {2, 3};
    Node* n = Node::Create("n", parent);
    EXPECT_EQ(&RectExtension::SetSize(*n, {10, 20}), n);
    EXPECT_EQ(n->sizeDelta, Vector2(10, 20));
    n->pivot = {0, 1};
    n->anchoredPosition = {5, 5};  // world pivot (10, 15)

    EXPECT_EQ(RectExtension::GetWorldSize(*n), Vector2(20, 60));
    // From the top-left pivot to the middle: right by half the width, down by half the height.
    EXPECT_EQ(RectExtension::GetCenterPosition(*n), Vector2(20, -15));

    n->localScale = {-1, 1};  // mirrored: the size stays positive
    EXPECT_EQ(RectExtension::GetWorldSize(*n), Vector2(20, 60));
}

TEST_F(RectExtensionTest, RelativePositionIsTheBoundsCentreInTheTargetSpace) {
    Node* target = Node::Create("target");
    target->anchoredPosition = {100, 0};
    target->localScale = {2, 2};
    Node* self = Node::Create("self");
    self->anchoredPosition = {140, 20};
    self->sizeDelta = {10, 10};
    self->pivot = {0, 0};  // rectangle 140..150 x 20..30, centre (145, 25)
    EXPECT_EQ(RectExtension::RelativePosition(*self, *target), Vector2(22.5f, 12.5f));
}

}  // namespace
