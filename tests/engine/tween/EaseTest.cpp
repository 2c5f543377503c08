/*
 * Samples the easing functions as plain functions of progress from 0 to 1. One test runs the same
 * end-point and name checks over a table of eases, another compares chosen points with values
 * worked out from the formulas, and the last scans the interior for how far the overshooting eases
 * leave the range.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <algorithm>

using engine::Ease;
using engine::Easing;

namespace {

// A hand-kept table: an ease added to the enum is covered by the shared checks only once it is
// listed here too.
constexpr Ease ALL[] = {
    Ease::Linear,       Ease::InSine,   Ease::OutSine,   Ease::InOutSine,   Ease::InQuad,    Ease::OutQuad,
    Ease::InOutQuad,    Ease::InCubic,  Ease::OutCubic,  Ease::InOutCubic,  Ease::InQuart,   Ease::OutQuart,
    Ease::InOutQuart,   Ease::InQuint,  Ease::OutQuint,  Ease::InOutQuint,  Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo,    Ease::InCirc,   Ease::OutCirc,   Ease::InOutCirc,   Ease::InBack,    Ease::OutBack,
    Ease::InOutBack,    Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, Ease::InElastic, Ease::OutElastic,
    Ease::InOutElastic,
};

TEST(EaseTest, EveryEaseStartsAtZeroEndsAtOneAndIsContinuousThere) {
    for (Ease e : ALL) {
        SCOPED_TRACE(std::string(Easing::Name(e)));
        EXPECT_EQ(Easing::Evaluate(e, 0), 0.0f);
        EXPECT_EQ(Easing::Evaluate(e, 1), 1.0f);
        EXPECT_EQ(Easing::Evaluate(e, -0.5f), 0.0f);  // clamped
        EXPECT_EQ(Easing::Evaluate(e, 1.5f), 1.0f);
        // No jump at the ends: the formula itself approaches 0 and 1.
        EXPECT_NEAR(Easing::Evaluate(e, 1e-5f), 0.0f, 0.01f);
        // The tolerance has to allow for steep ends: InCirc, 1 - sqrt(1 - t^2), is still about
        // 0.0045 short of 1 this close to the end.
        EXPECT_NEAR(Easing::Evaluate(e, 1 - 1e-5f), 1.0f, 0.01f);
        // The half-way point of symmetric in-out eases is exactly half.
        if (Easing::Name(e).starts_with("InOut")) {
            EXPECT_NEAR(Easing::Evaluate(e, 0.5f), 0.5f, 1e-5f);
        }
        EXPECT_EQ(Easing::FromName(Easing::Name(e)), e);
    }
    EXPECT_FALSE(Easing::FromName("Wobble"));
}

TEST(EaseTest, KnownValues) {
    // OutSine at 1/3 is sin(30 degrees) = 0.5, InExpo at 0.9 is 2^(10 * -0.1) = 0.5, and OutBounce
    // at 0.5 is 7.5625 * (0.5 - 6/11)^2 + 0.75 = 0.765625.
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},       {Ease::OutQuad, 0.5f, 0.75f},   {Ease::InQuad, 0.5f, 0.25f},
        {Ease::InCubic, 0.5f, 0.125f},    {Ease::OutCubic, 0.5f, 0.875f}, {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutSine, 1 / 3.0f, 0.5f},  {Ease::InExpo, 0.9f, 0.5f},     {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InOutQuad, 0.25f, 0.125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Easing::Name(c.ease)));
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(EaseTest, BackAndElasticLeaveTheRangeAndOvershootIsTunable) {
    float maxOutBack = 0, minInBack = 0, maxOutBackBig = 0, maxOutBackNone = 0, maxElastic = 0;
    for (int i = 1; i < 1000; ++i) {
        float t = i / 1000.0f;
        maxOutBack = std::max(maxOutBack, Easing::Evaluate(Ease::OutBack, t));
        minInBack = std::min(minInBack, Easing::Evaluate(Ease::InBack, t));
        maxOutBackBig = std::max(maxOutBackBig, Easing::Evaluate(Ease::OutBack, t, 3.0f));
        maxOutBackNone = std::max(maxOutBackNone, Easing::Evaluate(Ease::OutBack, t, 0.0f));
        maxElastic = std::max(maxElastic, Easing::Evaluate(Ease::OutElastic, t));
    }
    EXPECT_NEAR(maxOutBack, 1.1f, 0.01f);  // the default overshoot is about 10 %
    EXPECT_NEAR(minInBack, -0.1f, 0.01f);
    EXPECT_GT(maxOutBackBig, maxOutBack);
    // With an overshoot of 0 the curve should stay at or below 1; the margin is for float
    // rounding.
    EXPECT_LE(maxOutBackNone, 1.0f + 1e-6f);
    EXPECT_GT(maxElastic, 1.0f);
}

}  // namespace
