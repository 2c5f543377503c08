#include "rules/TQScore.h"

#include <gtest/gtest.h>

#include <vector>

#include "RulesFixtures.h"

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
