#include <gtest/gtest.h>

#include <string>

#include "board/BoardFixture.h"
#include "board/ScoreItem.h"
#include "board/TQItemPools.h"
#include "board/TopScore.h"
#include "engine/ui/Text.h"
#include "framework/loop/Timer.h"
#include "rules/TQEnter.h"
#include "rules/TQScore.h"

namespace {

using namespace torqly;
using boardtest::BoardFixture;

class ScoreDisplayTest : public BoardFixture {
protected:
    std::string Shown() { return std::string(TQBoard::topScore()->scoreText->text); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame(0.01);
    }
};

TEST_F(ScoreDisplayTest, PopUpsArrivingTogetherRefreshTheDisplayOnceAfterTheLastAndANewGameShowsZeroAtOnce) {
    StartEndless();
    ASSERT_EQ(Shown(), "0");
    ctrl().score->totalScore = 30;  // counted when the pop-ups start
    // Three pop-ups 0.01 s apart; frames of 0.01 s from here on.
    for (int i = 0; i < 3; ++i) {
        TQItemPools::PopScoreItem()->Show({0, -300}, 10, 1, nullptr);
        Frame(0.01);
    }
    // They arrive ScoreItem::FLY_TIME after they start, at 0.50, 0.51 and 0.52 s; each arrival
    // replaces the waiting refresh, so nothing moves until REFRESH_DELAY after the last.
    Frames(50);  // 0.53 s: a refresh keyed to the first arrival alone would have run
    EXPECT_EQ(TQBoard::topScore()->lastScore(), 0);
    EXPECT_NE(quorin::Timer::GetTimer(TopScore::REFRESH_KEY), nullptr);
    Frames(3);  // 0.56 s
    EXPECT_EQ(TQBoard::topScore()->lastScore(), 30);
    EXPECT_EQ(quorin::Timer::GetTimer(TopScore::REFRESH_KEY), nullptr);
    // Counting up from 0 over TopScore::COUNT_TIME.
    Advance(TopScore::COUNT_TIME / 2);
    int midway = std::stoi(Shown());
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 30);
    Advance(TopScore::COUNT_TIME);
    EXPECT_EQ(Shown(), "30");

    TQEnter::StartNextGame();
    EXPECT_EQ(Shown(), "0");  // at once, no count-down
}

}  // namespace
