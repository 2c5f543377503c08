/*
 * Checks the points and combo levels of TQScore against a clock the test moves by hand, and the
 * delayed screen refresh against the framework's timers. A score takes its time either from a
 * clock passed to it or from the class-wide game clock. The refresh goes through a keyed timer to
 * a TQEnter hook, so that test needs the frame loop of its fixture.
 */
#include "rules/TQScore.h"

#include <gtest/gtest.h>

#include <vector>

#include "RulesFixtures.h"
#include "framework/FrameworkFixture.h"
#include "framework/loop/Timer.h"
#include "rules/TQEnter.h"

using torqly::TQScore;

namespace {

struct FakeClock {
    // Far enough from 0, where the last-screw time starts, that the first screw begins a new
    // chain.
    float now = 10;
    TQScore::Clock fn() {
        return [this] { return now; };
    }
};

}  // namespace

TEST(TQScoreTest, ComboChainsCapAndBreak) {
    FakeClock clock;
    TQScore score(clock.fn());
    std::vector<int> points, levels;
    for (int i = 0; i < 15; ++i) {
        int before = score.totalScore;
        levels.push_back(score.OnScrewInBox());
        points.push_back(score.totalScore - before);
        clock.now += 0.2f;
    }
    EXPECT_EQ(points, (std::vector<int>{10, 11, 12, 14, 16, 19, 22, 24, 30, 38, 50, 50, 50, 50, 50}));
    // The level stops at 11, where a screw brings 50 points, while the combo count goes on to 15.
    EXPECT_EQ(levels.back(), 11);
    EXPECT_EQ(score.combo(), 15);

    score.OnScrewInCache();
    // Only about 0.3 s after the last boxed screw, so time alone would have continued the chain;
    // the screw in the cache broke it.
    clock.now += 0.1f;
    int before = score.totalScore;
    EXPECT_EQ(score.OnScrewInBox(), 1);
    EXPECT_EQ(score.totalScore - before, 10);

    // The gap is strict: exactly COMBO_GAP starts a new chain.
    clock.now = 100.0f;
    score.OnScrewInBox();
    // 100, 100.5 and 100.75 are exact in a float, so the gap is exactly 0.5 and not a rounded
    // neighbour.
    clock.now = 100.5f;
    EXPECT_EQ(score.OnScrewInBox(), 1);
    clock.now = 100.75f;
    EXPECT_EQ(score.OnScrewInBox(), 2);

    before = score.totalScore;
    score.OnBoxFull();
    EXPECT_EQ(score.totalScore - before, 50);
}

TEST(TQScoreTest, FirstScrewAfterGameStartUsesTheClassWideClock) {
    rulestest::ResetRules();
    float now = 0.3f;
    TQScore::SetGameClock([&] { return now; });
    TQScore score;
    // The last-screw time starts at 0, so a screw at 0.3 s continues an empty chain to level 1.
    EXPECT_EQ(score.OnScrewInBox(), 1);
    now = 0.5f;
    EXPECT_EQ(score.OnScrewInBox(), 2);
    rulestest::ResetRules();
}

class TQScoreRefreshTest : public frameworktest::FrameworkFixture {
protected:
    // Runs after the framework is up, and the destructor runs before it goes down, so the rules
    // are reset while the framework exists.
    TQScoreRefreshTest() { rulestest::ResetRules(); }
    ~TQScoreRefreshTest() override { rulestest::ResetRules(); }
};

TEST_F(TQScoreRefreshTest, ABurstOfScoreChangesRefreshesTheScreenOnceAfterTheKeyedDelay) {
    int refreshed = 0;
    torqly::TQEnter::Hooks hooks;
    hooks.initItemPools = hooks.showInterstitial = [] {};
    hooks.canShowInterstitial = [] { return false; };
    hooks.attachGameObjects = hooks.openGameScreen = hooks.logGameStart = [](torqly::TQCtrl&) {};
    hooks.openGuide = [] {};
    hooks.freshTopScore = [&] { ++refreshed; };
    torqly::TQEnter::SetHooks(hooks);

    TQScore score;
    score.OnScoreChange();
    Frame(0.01);
    score.OnScoreChange();  // replaces the waiting refresh
    score.OnScoreChange();
    quorin::Timer* waiting = quorin::Timer::GetTimer("OnScoreChange");
    ASSERT_NE(waiting, nullptr);
    EXPECT_FLOAT_EQ(waiting->delay(), 0.025f);
    // 0.02 s after the replacement but 0.03 s after the first change: had the first timer of 0.025
    // s stayed, it would have fired by now.
    Frame(0.02);
    EXPECT_EQ(refreshed, 0);
    Frame(0.01);
    EXPECT_EQ(refreshed, 1);
    Frame(0.1);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(quorin::Timer::GetTimer("OnScoreChange"), nullptr);

    torqly::TQEnter::ResetHooks();
    score.OnScoreChange();  // no game screen yet: the refresh finds nothing to do
    Frame(0.05);
    EXPECT_EQ(refreshed, 1);
}
