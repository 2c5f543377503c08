/*
 * Plays endless games and follows screws into a box of their colour, into the cache row, or into
 * the reserve that prefills later boxes. New boxes enter at slot 0 and push the others towards
 * higher slots. Many tests first set box colours by hand, so that the dealt colours don't decide
 * where a screw goes, and then advance time past the flights and slides. Points come partly at the
 * tap and partly when a box is complete, so scores are read before the step being checked and
 * compared as differences.
 */
#include <gtest/gtest.h>

#include "board/BoardFixture.h"
#include "board/TQPropScrewCache.h"
#include "board/UnlockBoxBtn.h"
#include "engine/Node.h"
#include "rules/TQCtrl.h"

namespace {

using namespace torqly;
using boardtest::BoardFixture;

using ToolBoxsAreaTest = BoardFixture;

TEST_F(ToolBoxsAreaTest, AScrewGoesToTheMatchingBoxOfTheHigherSlot) {
    StartEndless();
    ScrewToolBox* low = boxes().box(0);
    ScrewToolBox* high = boxes().box(1);
    int c = UnboxedColor();
    low->SetColor(c);
    high->SetColor(c);
    TQ_ScrewItem* s = FreeScrew(c);
    Tap(s);
    // No time is advanced after the tap: the screw has left its pane, taken its hole and scored
    // before it arrives.
    EXPECT_EQ(s->glass, nullptr);
    EXPECT_EQ(s->node()->parent(), high->node());
    EXPECT_EQ(high->leftHoleCount(), 2);
    EXPECT_EQ(low->leftHoleCount(), 3);
    EXPECT_EQ(score(), 10);  // scored at the tap
}

TEST_F(ToolBoxsAreaTest, AFullBoxScoresLeavesAndTheNewBoxTakesItsCachedScrews) {
    StartEndless();
    ScrewToolBox* full = boxes().box(1);
    ScrewToolBox* other = boxes().box(0);
    const auto& seq = ctrl().seq->boxColorSeq();
    // Reads the colour of the coming box without moving the sequence on.
    int next = seq[ctrl().seq->boxIdx()];
    full->SetColor(UnboxedColor(next));
    // Neither box may show the coming colour, or the screws meant to wait in the row would go
    // straight into a box. If the helper offers that very colour, the following one is used,
    // wrapping at 12: 11 becomes 0.
    other->SetColor(UnboxedColor(full->colorIdx) == next ? (next + 1) % 12 : UnboxedColor(full->colorIdx));
    ASSERT_NE(other->colorIdx, next);
    ASSERT_NE(full->colorIdx, next);
    // Fills two of the three holes, so a single tap completes the box.
    full->InitScrew(2);
    // Two screws of the coming colour wait in the cache row.
    FillCache(2, next);
    Advance(0.6);
    ASSERT_EQ(cache().ScrewCount(), 2);
    int before = score();
    Tap(FreeScrew(full->colorIdx));
    Advance(0.6);  // arrives: +10 shown, the box leaves (+50)
    EXPECT_EQ(score(), before + 10 + 50);
    // The full box left slot 1, so the box from slot 0 took its place and slot 0 was free for the
    // new one.
    EXPECT_EQ(boxes().box(1), other);  // the row moved up
    ScrewToolBox* entered = boxes().box(0);
    ASSERT_NE(entered, nullptr);
    EXPECT_EQ(entered->colorIdx, next);
    Advance(0.25);  // slid in: the cached screws jump over
    EXPECT_EQ(cache().ScrewCount(), 0);
    // Two cached screws in three holes leave one free.
    EXPECT_EQ(entered->leftHoleCount(), 1);
    // Gives the jumps time to finish; a box with a free hole must stay where it is.
    Advance(0.6);
    EXPECT_TRUE(entered->node()->activeInHierarchy());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(ToolBoxsAreaTest, ReservePrefillsANewBoxAndATripleInTheReserveSkipsIt) {
    StartEndless();
    const auto& seq = ctrl().seq->boxColorSeq();
    std::size_t at = ctrl().seq->boxIdx();
    int first = seq[at], second = seq[at + 1];
    TQPropScrewCache& reserve = *TQBoard::screwCache();
    int before = score();
    reserve.AddScrew(first, {0, 0});
    reserve.AddScrew(first, {0, 0});
    EXPECT_EQ(score(), before);
    // If the next two boxes share a colour, further screws would add to the two already in the
    // reserve and spoil the counts, so this part is left out.
    if (second != first) {
        for (int i = 0; i < 3; ++i)
            reserve.AddScrew(second, {0, 0});
        EXPECT_EQ(score(), before + 50);  // the third one completes a box at once
    }
    boxes().UnLockNewBox();
    ScrewToolBox* made = boxes().box(0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->colorIdx, first);
    // Both reserved screws went into the new box: 3 holes minus 2 leaves 1, and the reserve holds
    // none of that colour.
    EXPECT_EQ(made->leftHoleCount(), 1);
    EXPECT_EQ(reserve.Count(first), 0);
    if (second != first) {
        boxes().UnLockNewBox();
        // The reserve has already completed this colour's box, so its turn in the sequence is
        // passed over.
        EXPECT_NE(boxes().box(0)->colorIdx, second);
        EXPECT_EQ(reserve.Count(second), 0);
    }
}

TEST_F(ToolBoxsAreaTest, UnlockingMovesBoxesUpAndStopsAtFour) {
    StartEndless();
    ScrewToolBox* b0 = boxes().box(0);
    ScrewToolBox* b1 = boxes().box(1);
    boxes().UnLockNewBox();
    EXPECT_EQ(boxes().curCount, 3);
    EXPECT_EQ(boxes().box(2), b1);
    EXPECT_EQ(boxes().box(1), b0);
    EXPECT_NE(boxes().box(0), nullptr);
    // Two boxes at the start and three unlocks would make five; the last call has no effect.
    boxes().UnLockNewBox();
    boxes().UnLockNewBox();
    EXPECT_EQ(boxes().curCount, 4);
    Advance(0.3);
    EXPECT_FLOAT_EQ(boxes().unlockBoxBtn[0]->node()->localScale.x, 0);
    // Shrunk away, the buttons leave the scene and no longer catch presses meant for the board.
    EXPECT_FALSE(boxes().unlockBoxBtn[1]->node()->activeSelf());
    // A tap still reaches a screw with the row at its full size.
    TQ_ScrewItem* s = FreeScrews().front();
    Tap(s);
    EXPECT_EQ(s->glass, nullptr);
}

TEST_F(ToolBoxsAreaTest, BoxSwitchPutsTheSwitchedScrewsInTheReserveAndItsFlyingScrewActsOnNothing) {
    StartEndless();
    ScrewToolBox* target = boxes().box(0);
    int next = ctrl().seq->PeekNextBoxColor();
    // Gives the tapped colour to slot 0 alone, so the screw can only fly there.
    target->SetColor(UnboxedColor(next));
    boxes().box(1)->SetColor(next);
    TQ_ScrewItem* flying = FreeScrew(target->colorIdx);
    Tap(flying);
    ASSERT_EQ(flying->node()->parent(), target->node());
    // Read before the switch, so the check below doesn't depend on what becomes of the removed
    // box.
    int colour = target->colorIdx;
    // No time passes between tap and switch, so the screw is still in the air. It already counts
    // as the box's own and goes to the reserve with it.
    ASSERT_TRUE(boxes().DoPropBox());
    EXPECT_FALSE(boxes().Contains(target));
    EXPECT_EQ(TQBoard::screwCache()->Count(colour), 1);
    int before = score();
    // Runs well past the flight, so a leftover arrival step would show up as points or as a logged
    // error.
    Advance(1);
    EXPECT_EQ(score(), before);  // no pop-up step ran on the switched box
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

using ScrewCacheAreaTest = BoardFixture;

TEST_F(ScrewCacheAreaTest, HolesAreLaidOutForFiveSixAndTenAndResetToFive) {
    StartEndless();
    // Holes are 64 apart and centred on 0, so the outermost lies at (n - 1) * 32: 128 for five,
    // 160 for six, 288 for ten.
    auto xs = [&](int n) {
        std::vector<float> out;
        for (int i = 0; i < n; ++i)
            out.push_back(cache().holes[i]->anchoredPosition.x);
        return out;
    };
    EXPECT_EQ(xs(5), (std::vector<float>{-128, -64, 0, 64, 128}));
    cache().UnLockNewHole();
    Advance(0.25);
    EXPECT_EQ(xs(6), (std::vector<float>{-160, -96, -32, 32, 96, 160}));
    EXPECT_FLOAT_EQ(cache().holes[5]->localScale.x, 1);
    // Six more on top of six would make twelve; the row stops at ten.
    for (int i = 0; i < 6; ++i)
        cache().UnLockNewHole();
    Advance(0.25);
    EXPECT_EQ(cache().curCount, 10);
    EXPECT_FLOAT_EQ(xs(10).front(), -288);
    EXPECT_FLOAT_EQ(xs(10).back(), 288);
    // The layout is checked without advancing time, so the reset must take effect at once.
    cache().Init();
    EXPECT_FALSE(cache().holes[5]->activeSelf());
    EXPECT_EQ(xs(5), (std::vector<float>{-128, -64, 0, 64, 128}));
}

TEST_F(ScrewCacheAreaTest, RapidTapsSeeHolesTakenByFlyingScrewsAndAFullRowOffersARelive) {
    StartEndless();
    FillCache(5);
    // Counted while the screws are still flying: a hole is taken from the tap on.
    EXPECT_EQ(cache().ScrewCount(), 5);
    TQ_ScrewItem* sixth = FreeScrew(UnboxedColor());
    sixth->OnClick();
    EXPECT_NE(sixth->glass, nullptr);  // refused: every hole is taken
    EXPECT_FALSE(DialogShowing("Relive1Dialog"));
    // The relive offer waits for the landing, and the row filling up reports a single death.
    Advance(0.6);
    EXPECT_TRUE(DialogShowing("Relive1Dialog"));
    EXPECT_EQ(CountEvents("game_die"), 1);
}

TEST_F(ScrewCacheAreaTest, CachePullTakesTheLastHolesFirstAndColoursListOnce) {
    StartEndless();
    int a = UnboxedColor(), b = UnboxedColor(a);
    // Lays out a, b, a in holes 0 to 2. The colour list names a once, in the order of first
    // appearance, and pulling one a takes hole 2 and leaves hole 0.
    FillCache(1, a);
    FillCache(1, b);
    FillCache(1, a);
    Advance(0.6);
    EXPECT_EQ(cache().GetCurColors(), (std::vector<std::int32_t>{a, b}));
    auto taken = cache().TryCacheToBox(a, 1);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(cache().screwAt(2), nullptr);
    EXPECT_NE(cache().screwAt(0), nullptr);
}

TEST_F(ScrewCacheAreaTest, HammeredPaneSendsScrewsToABoxAndTheRestToTheReserve) {
    StartEndless();
    GameAreaFloor* top = area().floors[4];
    TQ_GlassItem* pane = nullptr;
    for (TQ_GlassItem* p : top->glasses)
        if (p->screws.size() >= 2) pane = p;
    ASSERT_NE(pane, nullptr);
    int c = UnboxedColor();
    boxes().box(1)->SetColor(c);
    boxes().box(1)->InitScrew(2);  // one free hole
    // One colour for all screws makes them compete for the single free hole.
    for (TQ_ScrewItem* s : pane->screws)
        s->colorIdx = c;
    // Taken before the hammer, which strips the pane of its screws.
    std::size_t n = pane->screws.size();
    TQ_ScrewItem* last = pane->screws.back();
    std::size_t panes = top->glasses.size();
    int before = score();
    pane->OnHammer();
    EXPECT_EQ(last->node()->parent(), boxes().box(1)->node());  // the last-listed one went to the box
    EXPECT_EQ(TQBoard::screwCache()->Count(c), static_cast<int>(n) - 1);
    // A lower bound, because completed boxes may add points of their own.
    EXPECT_GE(score() - before, 10 * static_cast<int>(n));  // every screw scores as put into a box
    if (panes > 1) {
        EXPECT_EQ(top->glasses.size(), panes - 1);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
