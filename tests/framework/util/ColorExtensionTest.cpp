/*
 * Checks channel replacement, alpha fading and colour blending against values worked out by hand,
 * including a t outside 0 to 1.
 */
#include "framework/util/ColorExtension.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using engine::Color;
using quorin::ColorExtension;

namespace {

TEST(ColorExtensionTest, NewChannelReplacesOnlyThatChannel) {
    Color c{0.1f, 0.2f, 0.3f, 0.4f};
    EXPECT_EQ(ColorExtension::NewR(c, 1), Color(1, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(ColorExtension::NewG(c, 1), Color(0.1f, 1, 0.3f, 0.4f));
    EXPECT_EQ(ColorExtension::NewB(c, 1), Color(0.1f, 0.2f, 1, 0.4f));
    EXPECT_EQ(ColorExtension::NewA(c, 1), Color(0.1f, 0.2f, 0.3f, 1));
}

TEST(ColorExtensionTest, FadeMovesAlphaWithClampedT) {
    Color c{0.5f, 0.6f, 0.7f, 1};
    EXPECT_EQ(ColorExtension::Fade(c, 0, 2), Color(0.5f, 0.6f, 0.7f, 0));  // t clamped to 1
    EXPECT_EQ(ColorExtension::Fade(c, 0, -3), c);                          // t clamped to 0
    // Halfway from alpha 1 to 0.5 is 1 + (0.5 - 1) * 0.5 = 0.75.
    EXPECT_FLOAT_EQ(ColorExtension::Fade(c, 0.5f, 0.5f).a, 0.75f);
    // A NaN t acts like 0 and returns the colour unchanged, so NaN does not spread into alpha.
    EXPECT_EQ(ColorExtension::Fade(c, 0, std::numeric_limits<float>::quiet_NaN()), c);
}

TEST(ColorExtensionTest, LerpBlendsEveryChannelWithClampedT) {
    Color a{0, 0.2f, 1, 0};
    Color b{1, 0.4f, 0, 1};
    EXPECT_EQ(ColorExtension::Lerp(a, b, -1), a);
    EXPECT_EQ(ColorExtension::Lerp(a, b, 5), b);
    // Green goes from 0.2 to 0.4, so a quarter of the way is 0.2 + 0.2 * 0.25 = 0.25, while blue
    // falls from 1 to 0.75.
    Color mid = ColorExtension::Lerp(a, b, 0.25f);
    EXPECT_FLOAT_EQ(mid.r, 0.25f);
    EXPECT_FLOAT_EQ(mid.g, 0.25f);
    EXPECT_FLOAT_EQ(mid.b, 0.75f);
    EXPECT_FLOAT_EQ(mid.a, 0.25f);
}

}  // namespace
