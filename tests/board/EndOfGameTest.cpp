#include <gtest/gtest.h>

#include <tuple>

#include "board/BoardFixture.h"
#include "board/TQGameSizeAdapter.h"
#include "board/TQPropScrewCache.h"
#include "board/UnlockBoxBtn.h"
#include "data/records/CountInfo.h"
#include "data/records/PlayerData.h"
#include "engine/Node.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/pool/NodePool.h"
#include "framework/ui/DialogManager.h"
#include "rules/G.h"
#include "rules/TQEnter.h"
#include "rules/TQScore.h"
#include "shell/FailedDialog.h"

namespace {

using namespace torqly;
using boardtest::BoardFixture;

class EndOfGameTest : public BoardFixture {
protected:
    // Fills the row and waits until the offer it leads to is open.
    void FullRow() {
        FillCache(cache().curCount - cache().ScrewCount());
        Advance(1.2);
    }
    // Rewarded ads that are ready but pay out only when the test says so.
    std::function<void()> pendingReward;
    void AdsDeferred() {
        auto& s = TQBoard::services();
        s.canShowRewardAd = [] { return true; };
        s.showRewardAd = [this](ADFrom, std::function<void()> onReward) { pendingReward = onReward; };
    }
    std::string Text(const char* dialog, const char* path) {
        return std::string(
            quorin::DialogManager::GetDialog(dialog)->node()->Find(path)->GetComponent<engine::Text>()->text);
    }
};

TEST_F(EndOfGameTest, GameStartReportsItsCountersAndTheTopFloor) {
    StartEndless();
    const Event* start = LastEvent("game_start");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->params.size(), 6u);
    EXPECT_EQ(start->Get("game_id"), 1);
    EXPECT_EQ(start->Get("mode"), 2);
    EXPECT_EQ(start->Get("firstlay_id"), area().GetTopFloor().id);
    EXPECT_EQ(start->Get("firstlay_idx"), 0);
    EXPECT_EQ(start->Get("start_num_day"), 1);
    EXPECT_EQ(start->Get("start_num_session"), 1);
    // A little short of three seconds: the pause event reports 2, so the time is cut to whole
    // seconds, not rounded.
    Advance(2.9);
    TQBoard::ana()->LogGamePause();
    EXPECT_EQ(LastEvent("game_pause")->Get("time"), 2);
    TQEnter::StartNextGame();
    EXPECT_EQ(LastEvent("game_start")->Get("start_num_session"), 2);
    EXPECT_EQ(LastEvent("game_start")->Get("game_id"), 2);
}

TEST_F(EndOfGameTest, ItemsReturnedMidTripActOnNothingInTheNextGame) {
    StartEndless();
    ScrewToolBox* box = boxes().box(0);  // returned first by the next game, so handed out first
    if (boxes().box(1)->colorIdx == box->colorIdx) boxes().box(1)->SetColor(UnboxedColor());
    box->InitScrew(2);  // the flying screw is the third: its arrival would complete the box
    TQ_ScrewItem* toBox = FreeScrew(box->colorIdx);
    toBox->OnClick();
    TQ_ScrewItem* toCache = FreeScrew(UnboxedColor());
    toCache->OnClick();
    Advance(0.2);  // both in flight
    // Only the boxes of the last game wait in the pool, so the next box to enter is the old one.
    quorin::NodePool<ScrewToolBox>::instance().DestroyAllItemCache();
    TQEnter::StartNextGame();
    Advance(0.1);
    boxes().UnLockNewBox();
    ASSERT_EQ(boxes().box(0), box);  // back in the row for the new game, before the old trip ends
    Advance(1.5);
    EXPECT_EQ(score(), 0);
    EXPECT_EQ(boxes().enteredColors().size(), 3u);
    EXPECT_EQ(cache().ScrewCount(), 0);
    for (std::size_t slot = 0; slot < 3; ++slot)
        EXPECT_EQ(boxes().box(slot)->leftHoleCount(), 3) << slot;
    for (TQ_ScrewItem* s : {toBox, toCache}) {
        EXPECT_EQ(s->moveState(), TQ_ScrewItem::MoveState::None);
        EXPECT_FALSE(s->stickImg->enabled());
        EXPECT_FLOAT_EQ(s->moveNode->anchoredPosition.y, 0);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// The row holds four screws of the next box's colour when box 1 gets its third screw and the row
// its last. The game must not end there: the completed box makes way for one of colour `next`,
// which pulls cached screws and frees holes.
TEST_F(EndOfGameTest, AFullRowWaitsForTheBoxThatIsCompletingAndItsPull) {
    StartEndless();
    int next = ctrl().seq->PeekNextBoxColor();
    ScrewToolBox* box = boxes().box(1);
    box->SetColor(UnboxedColor(next));
    // Box 0 must not have colour `next` either, or it would take the screws meant for the row. Say
    // `next` is 11, box 1 became 10 and box 0 is 3: UnboxedColor(10) gives 11, which is `next`, so
    // (11 + 5) % 12 = 4 is used.
    boxes().box(0)->SetColor(UnboxedColor(box->colorIdx) == next ? (next + 5) % 12
                                                                 : UnboxedColor(box->colorIdx));
    ASSERT_NE(boxes().box(0)->colorIdx, next);
    box->InitScrew(2);
    FillCache(4, next);
    Advance(0.6);
    FreeScrew(box->colorIdx)->OnClick();       // the box's third screw
    FreeScrew(UnboxedColor(next))->OnClick();  // the row's last hole
    Advance(2);
    EXPECT_FALSE(DialogShowing("Relive1Dialog"));
    EXPECT_EQ(CountEvents("game_die"), 0);
    EXPECT_LT(cache().ScrewCount(), cache().curCount);
}

TEST_F(EndOfGameTest, TwoBoxesCompletingTogetherEachTakeTheirOwnCachedScrews) {
    StartEndless();
    const auto& seq = ctrl().seq->boxColorSeq();
    std::size_t at = ctrl().seq->boxIdx();
    int x = seq[at], y = seq[at + 1];
    int a = 0, b = 0;
    // Finds the two highest colours that neither upcoming box has, the first hit going to `a` and
    // the second to `b`: for x = 11 and y = 9 that is a = 10 and b = 8.
    for (int c = 11, found = 0; c >= 0 && found < 2; --c)
        if (c != x && c != y) (found++ ? b : a) = c;
    boxes().box(0)->SetColor(a);
    boxes().box(1)->SetColor(b);
    boxes().box(0)->InitScrew(2);
    boxes().box(1)->InitScrew(2);
    FillCache(1, x);
    FillCache(1, y);
    Advance(0.6);
    // The third screws leave 0.1 s apart, so the two completions overlap; the boxes that follow
    // must pull the cached x and y and leave the row empty.
    FreeScrew(a)->OnClick();
    Advance(0.1);
    FreeScrew(b)->OnClick();
    Advance(2);
    EXPECT_EQ(cache().ScrewCount(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(EndOfGameTest, OnceTheEndIsDecidedLaterStepsOpenNothingMoreAndPressesStayOffTheBoard) {
    StartEndless();
    FullRow();
    ASSERT_TRUE(DialogShowing("Relive1Dialog"));
    TQ_ScrewItem* s = FreeScrews().front();
    Tap(s);  // the dialog takes the press
    EXPECT_NE(s->glass, nullptr);
    Advance(1);
    EXPECT_EQ(CountEvents("game_die"), 1);
    TapDialogButton("Relive1Dialog", "Content/CloseBtn");
    Advance(1);
    EXPECT_TRUE(DialogShowing("FailedDialog"));
    EXPECT_FALSE(DialogShowing("Relive1Dialog"));
    EXPECT_EQ(CountEvents("game_die"), 1);
    EXPECT_EQ(CountEvents("game_over"), 1);
}

TEST_F(EndOfGameTest, ARewardActsOnlyOnItsOwnGameAndAGameStartClosesTheOffer) {
    StartEndless();
    AdsDeferred();
    FullRow();
    ASSERT_TRUE(DialogOpened("Relive1Dialog"));
    TapDialogButton("Relive1Dialog", "Content/AdBtn");
    ASSERT_TRUE(pendingReward);
    TQEnter::StartNextGame();
    Advance(1);
    EXPECT_FALSE(DialogShowing("Relive1Dialog"));
    pendingReward();
    EXPECT_EQ(boxes().curCount, 2);
    EXPECT_EQ(CountEvents("game_relive"), 0);
    EXPECT_EQ(G::Get().reliveNumAfterLaunch, 0);

    // A slot bought on an unlock button belongs to the game it was offered in, too.
    pendingReward = nullptr;
    boxes().unlockBoxBtn[0]->OnClick();
    ASSERT_TRUE(pendingReward);
    TQEnter::StartNextGame();
    pendingReward();
    EXPECT_EQ(boxes().curCount, 2);
    boxes().unlockBoxBtn[0]->OnClick();
    pendingReward();
    EXPECT_EQ(boxes().curCount, 3);
}

TEST_F(EndOfGameTest, ReliveSteersTheNextBoxToACachedColourAtMostTwice) {
    StartEndless();
    AdsReady();
    for (int relive = 1; relive <= 2; ++relive) {
        FullRow();
        ASSERT_TRUE(DialogOpened("Relive1Dialog")) << relive;
        // Copied before the tap, since the entering box may pull matching screws out of the row
        // afterwards.
        std::vector<std::int32_t> cached = cache().GetCurColors();
        TapDialogButton("Relive1Dialog", "Content/AdBtn");
        // Each rescue adds a box: 3 after the first, 4 after the second. The third full row goes
        // straight to the game-over dialog.
        EXPECT_EQ(boxes().curCount, 2 + relive);
        ScrewToolBox* entered = boxes().box(0);
        ASSERT_NE(entered, nullptr);
        EXPECT_NE(std::find(cached.begin(), cached.end(), entered->colorIdx), cached.end());
        const Event* e = LastEvent("game_relive");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Get("num"), relive);
        EXPECT_EQ(e->Get("relive_num_session"), relive);
        EXPECT_EQ(e->Get("relive_num_day"), relive);
        Advance(2);
        EXPECT_LT(cache().ScrewCount(), cache().curCount);
    }
    FullRow();
    EXPECT_FALSE(DialogShowing("Relive1Dialog"));
    EXPECT_TRUE(DialogShowing("FailedDialog"));
}

TEST_F(EndOfGameTest, ClearCacheOfferInALevelGameEmptiesTheRowIntoTheReserve) {
    StartLevel();
    // Brings the row to four boxes; clearing the cache must leave that count at 4, since this
    // offer adds no box.
    boxes().UnLockNewBox();
    boxes().UnLockNewBox();
    Advance(0.5);
    int c = UnboxedColor();
    FillCache(4, c);
    Advance(0.7);
    ASSERT_TRUE(DialogShowing("ClearCacheDialog"));
    EXPECT_EQ(CountEvents("game_clear_popup"), 1);
    AdsReady();
    Advance(0.5);
    TapDialogButton("ClearCacheDialog", "Content/AdBtn");
    EXPECT_EQ(cache().ScrewCount(), 0);
    EXPECT_EQ(boxes().curCount, 4);
    // The reserve counts them (the third made a box at once) until a box of that colour takes three.
    EXPECT_EQ(TQBoard::screwCache()->Count(c), boxes().box(0)->colorIdx == c ? 1 : 4);
    const Event* e = LastEvent("game_clear");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Get("clear_num_session"), 1);
    EXPECT_EQ(e->Get("mode"), 1);
    // Offered once per game.
    FillCache(4, c);
    Advance(1);
    EXPECT_FALSE(DialogShowing("ClearCacheDialog"));
}

TEST_F(EndOfGameTest, GameOverButtonsActOnceAndOnlyWhileOpened) {
    StartEndless();
    FullRow();
    TapDialogButton("Relive1Dialog", "Content/CloseBtn");
    int games = G::Get().gameCountEndlessAfterLaunch;
    ASSERT_FALSE(DialogOpened("FailedDialog"));  // still popping in
    TapDialogButton("FailedDialog", "Content/NextBtn");
    EXPECT_EQ(G::Get().gameCountEndlessAfterLaunch, games);
    Advance(0.6);
    ASSERT_TRUE(DialogOpened("FailedDialog"));
    engine::Node* next = quorin::DialogManager::GetDialog("FailedDialog")->node()->Find("Content/NextBtn");
    // Both taps are injected before a single frame runs, like a double press; the game count may
    // rise by 1 only.
    engine::Input::InjectTap(*next);
    engine::Input::InjectTap(*next);
    Frame();
    EXPECT_EQ(G::Get().gameCountEndlessAfterLaunch, games + 1);
    Advance(1);
    EXPECT_FALSE(DialogShowing("FailedDialog"));
}

// One score against one stored record. `storedBest` is the record expected once the dialog is
// there, `countsBest` whether the Best label climbs to the score: 730 against 500 stores 730 and
// climbs, while an equal 500 leaves both as they were.
struct BestCase {
    const char* name;
    int best, score;
    int storedBest;
    bool countsBest;
};

class GameOverBestTest : public EndOfGameTest, public ::testing::WithParamInterface<BestCase> {};

// The record changes as soon as the dialog is created, while the label still shows the old best
// and game_over waits for the dialog to be opened. For the new best, 730 is stored while the label
// reads 500, the event carries max_score 730, and the label ends at 730.
TEST_P(GameOverBestTest, StoresTheBestBeforeTheEventAndCountsUp) {
    const BestCase& c = GetParam();
    StartEndless();
    PlayerData::countInfo().historyMaxScore = c.best;
    ctrl().score->totalScore = c.score;
    quorin::DialogManager::Open("FailedDialog");
    Frame();
    EXPECT_EQ(PlayerData::countInfo().historyMaxScore, c.storedBest);
    EXPECT_EQ(Text("FailedDialog", "Content/Best"), std::to_string(c.best));
    EXPECT_EQ(CountEvents("game_over"), 0);
    Advance(0.9);  // opened: counting
    EXPECT_EQ(CountEvents("game_over"), 1);
    const Event* e = LastEvent("game_over");
    EXPECT_EQ(e->Get("score"), c.score);
    EXPECT_EQ(e->Get("max_score"), c.storedBest);
    Advance(1.2);
    EXPECT_EQ(Text("FailedDialog", "Content/Score"), std::to_string(c.score));
    EXPECT_EQ(Text("FailedDialog", "Content/Best"), std::to_string(c.countsBest ? c.score : c.best));
}

INSTANTIATE_TEST_SUITE_P(Scores, GameOverBestTest,
                         ::testing::Values(BestCase{"Equal", 500, 500, 500, false},
                                           BestCase{"NewBest", 500, 730, 730, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The 1080x1920 case keeps the starting positions. The taller screen moves the top up by 50 and
// the bottom down by 70; the wider one draws both inwards, 600 to 459 and -575 to -447, scales the
// board to 0.8 and raises it by 11.
TEST(TQGameSizeAdapterTest, TallAndWideScreensGetTheirLayouts) {
    struct Case {
        int w, h;
        float topY, bottomY, boardScale, boardY;
    };
    for (const Case& c : {Case{1080, 2400, 650, -645, 1, -112}, Case{1536, 2048, 459, -447, 0.8f, -101},
                          Case{1080, 1920, 600, -575, 1, -112}}) {
        auto root = engine::Node::CreateDetached("Screen");
        engine::Node* top = root->Attach(engine::Node::CreateDetached("Top"), root.get());
        engine::Node* board = root->Attach(engine::Node::CreateDetached("Board"), root.get());
        engine::Node* bottom = root->Attach(engine::Node::CreateDetached("Bottom"), root.get());
        top->anchoredPosition = {0, 600};
        board->anchoredPosition = {0, -112};
        bottom->anchoredPosition = {0, -575};
        auto* adapter = root->AddComponent<TQGameSizeAdapter>();
        adapter->gameAreaPath = "Board";
        adapter->Bind();
        adapter->Adapt(c.w, c.h);
        EXPECT_FLOAT_EQ(top->anchoredPosition.y, c.topY) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(bottom->anchoredPosition.y, c.bottomY) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(board->localScale.x, c.boardScale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(board->anchoredPosition.y, c.boardY) << c.w << "x" << c.h;
    }
}

TEST(TQGameSizeAdapterTest, OnlyScreensTallerThanOneToTwoMatchTheCanvasOnWidth) {
    // Matched half on height, 1080 x 2400 leaves a canvas 644 units wide for a 720-unit layout.
    for (auto [w, h, match] :
         {std::tuple{1080, 2400, 0.0f}, std::tuple{1080, 1920, 0.5f}, std::tuple{1536, 2048, 0.5f}}) {
        auto root = engine::Node::CreateDetached("Root");
        root->AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = 0.5f;
        engine::Node* screen = root->Attach(engine::Node::CreateDetached("Screen"), root.get());
        auto* adapter = screen->AddComponent<TQGameSizeAdapter>();
        adapter->Bind();
        adapter->Adapt(w, h);
        EXPECT_FLOAT_EQ(root->GetComponent<engine::CanvasScaler>()->matchWidthOrHeight, match)
            << w << "x" << h;
    }
}

}  // namespace
