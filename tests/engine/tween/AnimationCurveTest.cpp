/*
 * Checks keyframed curves from the arithmetic up to loading them as assets. The first tests build
 * curves in code, compare sampled values with hand-worked Hermite results, and pass curves through
 * JSON in both directions. The asset tests go through the resource loader, where a failed load
 * gives an empty result and an error in the log. They share a fixture because the resource root is
 * process-wide and must be put back after each test.
 */
#include "engine/tween/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "engine/Resources.h"
#include "support/TempDir.h"

using engine::AnimationCurve;
using engine::Keyframe;

namespace {

TEST(AnimationCurveTest, HermiteBetweenKeysAndClampOutside) {
    // Flat tangents give smoothstep; slope-1 tangents on a unit line give the line itself.
    AnimationCurve smooth = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 0.5f);
    // Smoothstep is 3s^2 - 2s^3: at 0.25 that is 0.1875 - 0.03125 = 0.15625.
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.25f), 0.15625f);
    AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(1.5f), 3.0f);

    // Three keys, a peak in the middle; values hit the keys exactly and clamp outside.
    AnimationCurve peak({{1, 10, 0, 0}, {0, 0, 0, 20}, {2, 0, 0, 0}});  // given out of order
    ASSERT_EQ(peak.length(), 3);
    EXPECT_EQ(peak.keys()[0].time, 0);
    EXPECT_FLOAT_EQ(peak.Evaluate(0), 0);
    EXPECT_FLOAT_EQ(peak.Evaluate(1), 10);
    EXPECT_FLOAT_EQ(peak.Evaluate(2), 0);
    EXPECT_FLOAT_EQ(peak.Evaluate(-5), 0);
    EXPECT_FLOAT_EQ(peak.Evaluate(7), 0);
    // h00*0 + h10*1*20 + h01*10 + h11*0 at s = 0.5: 0.125*20 + 0.5*10.
    EXPECT_FLOAT_EQ(peak.Evaluate(0.5f), 7.5f);
    EXPECT_FLOAT_EQ(peak.Evaluate(1.5f), 5.0f);
    // As an ease the key span maps onto 0..1.
    EXPECT_FLOAT_EQ(peak.EvaluateNormalized(0.5f), 10);

    // An infinite tangent holds the value until the next key.
    AnimationCurve step({{0, 1, 0, std::numeric_limits<float>::infinity()}, {1, 5, 0, 0}});
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 1);
    EXPECT_FLOAT_EQ(step.Evaluate(1), 5);

    EXPECT_EQ(AnimationCurve().Evaluate(3), 0);
    AnimationCurve one(std::vector<Keyframe>{Keyframe{0.5f, 2, 0, 0}});
    EXPECT_EQ(one.Evaluate(0), 2);
    // AddKey returns the index at which the key lands in time order, or -1 when it is turned down;
    // 0.2 sorts before 0.5, hence index 0 below.
    EXPECT_EQ(one.AddKey({0.5f, 9, 0, 0}), -1);  // a key with that time exists
    EXPECT_EQ(one.AddKey({0.2f, 9, 0, 0}), 0);
}

TEST(AnimationCurveTest, JsonRoundTripAndRejectsMalformedCurves) {
    AnimationCurve curve({{0, 0, 0, 3}, {0.7f, 1.1f, 0, 0}, {1, 1, 0, 0}});
    auto back = AnimationCurve::FromJson(curve.ToJson());
    ASSERT_TRUE(back);
    // The comparison is exact: 0.7 and 1.1 have no exact float form, so the JSON must carry enough
    // digits to restore the same bits.
    EXPECT_EQ(*back, curve);

    auto tangentsDefault =
        AnimationCurve::FromJson(nlohmann::json::parse(R"({"keys":[{"time":0,"value":1}]})"));
    ASSERT_TRUE(tangentsDefault);
    EXPECT_EQ(tangentsDefault->keys()[0], (Keyframe{0, 1, 0, 0}));

    struct Case {
        const char* json;
        const char* reason;
    } cases[] = {
        {R"([1, 2])", "curve is not an object"},
        {R"({})", "curve has no \"keys\" array"},
        {R"({"keys": []})", "curve has no keys"},
        {R"({"keys": [{"value": 1}]})", "key without \"time\""},
        {R"({"keys": [{"time": 0, "value": "x"}]})", "\"value\" is not a number"},
        {R"({"keys": [{"time": 1, "value": 0}, {"time": 0.5, "value": 1}]})", "key times are not increasing"},
    };
    for (const Case& c : cases) {
        // Each text is valid JSON, so the parser accepts it and the refusal comes from FromJson.
        // Out-of-order keys are refused here, although the constructor sorts them.
        std::string reason;
        EXPECT_FALSE(AnimationCurve::FromJson(nlohmann::json::parse(c.json), &reason)) << c.json;
        EXPECT_EQ(reason, c.reason);
    }
}

class CurveAssetTest : public ::testing::Test {
protected:
    CurveAssetTest() : _oldRoot(engine::Resources::Root()) {}
    ~CurveAssetTest() override {
        // Loaded assets are dropped before the root goes back, so that nothing read from the
        // temporary folder is left for a later test.
        engine::Resources::UnloadAll();
        engine::Resources::SetRoot(_oldRoot);
    }
    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((dir.path() / relative).parent_path());
        std::ofstream(dir.path() / relative) << text;
    }
    testsupport::TempDir dir;
    engine::LogCapture log;

private:
    std::filesystem::path _oldRoot;
};

TEST_F(CurveAssetTest, TheDialogCurvesShipAndRunFromZeroToOne) {
    for (const char* path : {"Curve/_CurveOpen", "Curve/_CurveClose"}) {
        auto curve = AnimationCurve::Load(path);
        ASSERT_TRUE(curve) << path;
        EXPECT_FLOAT_EQ(curve->EvaluateNormalized(0), 0) << path;
        EXPECT_FLOAT_EQ(curve->EvaluateNormalized(1), 1) << path;
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(CurveAssetTest, LoadsFromSettingsAndLogsOneErrorForABadAsset) {
    engine::Resources::SetRoot(dir.path());
    Write("Curve/Good.json", R"({"curve": {"keys": [{"time": 0, "value": 0}, {"time": 2, "value": 1}]}})");
    // The keys sit at the top level here; an asset must wrap them in a "curve" object, unlike the
    // text FromJson takes.
    Write("Curve/NoCurve.json", R"({"keys": []})");
    Write("Curve/BadKeys.json", R"({"curve": {"keys": [{"time": 0}]}})");

    auto good = AnimationCurve::Load("Curve/Good");
    ASSERT_TRUE(good);
    // Missing tangents count as zero, so time 1 is half-way along a smoothstep from 0 to 1.
    EXPECT_FLOAT_EQ(good->Evaluate(1), 0.5f);

    EXPECT_FALSE(AnimationCurve::Load("Curve/NoCurve"));
    EXPECT_TRUE(log.Contains("[AnimationCurve] Curve/NoCurve: no \"curve\" member"));
    EXPECT_FALSE(AnimationCurve::Load("Curve/BadKeys"));
    EXPECT_TRUE(log.Contains("[AnimationCurve] Curve/BadKeys: key without \"value\""));
    // The two failures above logged errors, so the capture is emptied before the next one is
    // counted.
    log.Clear();
    EXPECT_FALSE(AnimationCurve::Load("Curve/Missing"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);  // the store's own line
}

}  // namespace
