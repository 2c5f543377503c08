#include "board/ScoreItem.h"

#include <gtest/gtest.h>

#include <cmath>

#include "board/BoardFixture.h"
#include "board/TQBoard.h"
#include "board/TQItemPools.h"
#include "board/TopScore.h"
#include "engine/Node.h"
#include "engine/ui/Text.h"

namespace {

using torqly::ScoreItem;

TEST(ScoreItemTest, TextsReadAsTheScoreWasMade) {
    struct Case {
        int score, combo;
        const char* text;
    };
    for (const Case& c : {Case{10, 0, "10"}, Case{10, 1, "10"}, Case{10, 2, "10x1.1"}, Case{10, 5, "10x1.6"},
                          Case{10, 11, "10x5"}, Case{50, 0, "50"}})
        EXPECT_EQ(ScoreItem::FormatScore(c.score, c.combo), c.text) << c.combo;
}

TEST(ScoreItemTest, PopUpsStartAboveTheirPointInsideTheMarginAndClearOfTheLastOnes) {
    // The canvas of a 1080 x 2400 screen; "10x1.1" is about 130 units wide.
    const engine::Rect screen{-322, -716, 644, 1432};
    using Placed = ScoreItem::Placed;
    struct Case {
        const char* name;
        engine::Vector2 form;
        float halfWidth;
        std::vector<Placed> others;
        engine::Vector2 at;
    };
    const float lift = ScoreItem::LIFT, line = ScoreItem::LINE, margin = ScoreItem::SAFE_MARGIN;
    for (const Case& c : {
             Case{"alone, lifted off the box", {0, 300}, 20, {}, {0, 300 + lift}},
             Case{"the left-most hole keeps its first character",
                  {-310, 300},
                  65,
                  {},
                  {-322 + margin + 65, 300 + lift}},
             Case{"the right edge alike", {320, 300}, 65, {}, {322 - margin - 65, 300 + lift}},
             Case{"a box's +50 beside its third +10",
                  {-240, 300},
                  20,
                  {{{-170, 300 + lift}, 20}},
                  {-240, 300 + lift + line}},
             Case{"a pop-up further along stays",
                  {100, 300},
                  20,
                  {{{-170, 300 + lift}, 20}},
                  {100, 300 + lift}},
             Case{"a burst stacks line by line",
                  {0, 300},
                  20,
                  {{{10, 300 + lift}, 20}, {{-10, 300 + lift + line}, 20}},
                  {0, 300 + lift + 2 * line}},
             Case{"never above the top", {0, 700}, 20, {}, {0, 716 - margin - line / 2}},
         }) {
        const engine::Vector2 at = ScoreItem::Place(c.form, c.halfWidth, c.others, screen);
        EXPECT_NEAR(at.x, c.at.x, 0.01f) << c.name;
        EXPECT_NEAR(at.y, c.at.y, 0.01f) << c.name;
    }
}

using ScoreItemShowTest = boardtest::BoardFixture;

TEST_F(ScoreItemShowTest, PopUpsShownTogetherStartApartAndStillFlyIntoTheScore) {
    StartEndless();
    const engine::Vector2 hole{-170, 400}, box{-240, 400};
    ScoreItem* ten = torqly::TQItemPools::PopScoreItem();
    ScoreItem* fifty = torqly::TQItemPools::PopScoreItem();
    ten->Show(hole, 10, 0, nullptr);
    fifty->Show(box, 50, 0, nullptr);
    EXPECT_EQ(ten->text->text, "10");
    EXPECT_EQ(fifty->text->text, "50");
    EXPECT_GE(std::fabs(fifty->node()->position().y - ten->node()->position().y), ScoreItem::LINE - 0.01f);

    // Later, the same place is free again.
    Advance(ScoreItem::APART_TIME + 0.1);
    ScoreItem* next = torqly::TQItemPools::PopScoreItem();
    next->Show(box, 50, 0, nullptr);
    EXPECT_NEAR(next->node()->position().y, box.y + ScoreItem::LIFT, 0.01f);

    engine::Ref<ScoreItem> first = ten;
    Advance(ScoreItem::FLY_TIME + 0.1);
    EXPECT_FALSE(first->node()->activeSelf());  // arrived at the score and back in its pool
}

}  // namespace
