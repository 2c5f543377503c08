#include <gtest/gtest.h>

#include <map>

#include "board/BoardFixture.h"
#include "data/records/CountInfo.h"
#include "data/records/PlayerData.h"
#include "engine/Node.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "framework/ui/DialogManager.h"
#include "rules/TQEnter.h"
#include "shell/GuideDialog.h"

namespace {

using namespace torqly;
using boardtest::BoardFixture;

class GuideDialogTest : public BoardFixture {
protected:
    GuideDialog* guide() { return quorin::DialogManager::GetDialog<GuideDialog>(); }

    // Screws of each colour still pinning panes, and those resting in the row's boxes.
    std::map<int, int> BoardColors() {
        std::map<int, int> out;
        for (GameAreaFloor* f : area().floors)
            for (TQ_GlassItem* pane : f->glasses)
                for (TQ_ScrewItem* s : pane->screws)
                    ++out[s->colorIdx];
        return out;
    }
    std::map<int, int> BoxColors() {
        std::map<int, int> out;
        for (std::size_t i = 0; i < 4; ++i)
            if (ScrewToolBox* b = boxes().box(i))
                for (int c : b->GetScrewColors())
                    ++out[c];
        return out;
    }
    int Order(engine::Node* n) {
        engine::Canvas* c = n->GetComponent<engine::Canvas>();
        return c && c->overrideSorting ? c->sortingOrder : -1;
    }
    void PressOverlay() { TapDialogButton("GuideDialog", "Btn"); }
    std::string ScoreText() { return std::string(TQBoard::topScore()->scoreText->text); }
};

TEST_F(GuideDialogTest, PrepareGuideLiftsTheScrewAndTakesTwoOfItsColourOffLowerFloors) {
    StartEndless(5);  // a top pane with two screws
    GameAreaFloor* top = area().floors.back();
    ASSERT_GE(top->glasses[0]->screws.size(), 2u);
    TQ_ScrewItem* expected = top->glasses[0]->screws[1];
    int color = expected->colorIdx;
    std::size_t topScrews = 0;
    for (TQ_GlassItem* pane : top->glasses)
        topScrews += pane->screws.size();
    std::vector<std::size_t> perPane;
    for (GameAreaFloor* f : area().floors)
        for (TQ_GlassItem* pane : f->glasses)
            perPane.push_back(pane->screws.size());
    int before = BoardColors()[color];

    TQ_ScrewItem* lifted = area().PrepareGuide();

    EXPECT_EQ(lifted, expected);
    EXPECT_EQ(Order(lifted->node()), 102);
    EXPECT_EQ(BoardColors()[color], before - 2);
    std::size_t topAfter = 0;
    for (TQ_GlassItem* pane : top->glasses)
        topAfter += pane->screws.size();
    EXPECT_EQ(topAfter, topScrews);  // the top floor keeps every screw
    // At most one screw per pane.
    std::size_t k = 0;
    for (GameAreaFloor* f : area().floors)
        for (TQ_GlassItem* pane : f->glasses)
            EXPECT_GE(pane->screws.size() + 1, perPane[k++]);
}

TEST_F(GuideDialogTest, PrepareGuideWithoutASecondScrewOnTheTopPaneLiftsNothing) {
    StartEndless(1);
    ASSERT_EQ(area().floors.back()->glasses[0]->screws.size(), 1u);
    EXPECT_EQ(area().PrepareGuide(), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST_F(GuideDialogTest, TheTutorialRunsFromTheFirstTapToAStoredFinish) {
    StartFirstGame();
    EXPECT_EQ(ctrl().mission, 0);
    GuideDialog* g = guide();
    ASSERT_NE(g, nullptr);
    Advance(0.5);
    ASSERT_TRUE(DialogOpened("GuideDialog"));
    EXPECT_EQ(g->step(), 1);
    ScrewToolBox* box = boxes().box(1);
    TQ_ScrewItem* screw = g->guideScrew();
    ASSERT_NE(screw, nullptr);
    ASSERT_EQ(g->box(), box);
    EXPECT_EQ(box->colorIdx, screw->colorIdx);
    EXPECT_EQ(Order(box->node()), GuideDialog::BOX_ORDER);
    EXPECT_EQ(box->leftHoleCount(), 1);
    // The two screws the box starts with stand for the two taken off lower floors.
    EXPECT_EQ(BoxColors()[screw->colorIdx], 2);
    int guideColorTotal = BoardColors()[screw->colorIdx] + BoxColors()[screw->colorIdx];

    // The overlay takes presses meant for other screws and does nothing with them.
    PressOverlay();
    for (TQ_ScrewItem* other : FreeScrews()) {
        if (other == screw) continue;
        Tap(other);
        EXPECT_FALSE(other->isMoving());
        break;
    }
    EXPECT_EQ(g->step(), 1);
    EXPECT_EQ(score(), 0);

    Tap(screw);
    EXPECT_TRUE(screw->isMoving());
    // A quick press while the screw flies must not empty the box under it.
    PressOverlay();
    EXPECT_EQ(g->step(), 1);
    EXPECT_TRUE(boxes().Contains(box));
    Advance(0.6);
    EXPECT_EQ(g->step(), 2);
    EXPECT_EQ(box->leftHoleCount(), 0);
    EXPECT_TRUE(boxes().Contains(box));  // a full box waits for the tutorial
    std::map<int, int> after = BoardColors();
    EXPECT_EQ(after[screw->colorIdx] + BoxColors()[screw->colorIdx], guideColorTotal);

    PressOverlay();
    EXPECT_EQ(g->step(), 3);
    EXPECT_FALSE(boxes().Contains(box));
    EXPECT_EQ(score(), 10 + 50);
    EXPECT_EQ(ScoreText(), "0");  // frozen until the end
    EXPECT_EQ(Order(TQBoard::topScore()->node()), GuideDialog::BOX_ORDER);
    engine::Ref<ScrewToolBox> parkedBox = box;
    engine::Ref<TQ_ScrewItem> parkedScrew = screw;
    Advance(0.4);
    // The lifted items never come back into play.
    EXPECT_FALSE(parkedBox);
    EXPECT_FALSE(parkedScrew);
    EXPECT_FALSE(PlayerData::countInfo().isGuideFinish);

    PressOverlay();
    EXPECT_TRUE(PlayerData::countInfo().isGuideFinish);
    Advance(0.6);
    EXPECT_FALSE(DialogShowing("GuideDialog"));
    EXPECT_EQ(ScoreText(), "60");
    EXPECT_EQ(Order(TQBoard::topScore()->node()), -1);
    // Stored at once: a reload of the records reads the finish.
    PlayerData::Reset();
    EXPECT_TRUE(PlayerData::countInfo().isGuideFinish);

    // The game plays on, and the next game starts without the tutorial.
    TQ_ScrewItem* next = FreeScrews().front();
    Tap(next);
    EXPECT_TRUE(next->isMoving());
    TQEnter::StartNextGame();
    Frame();
    EXPECT_NE(ctrl().mission, 0);
    EXPECT_FALSE(DialogShowing("GuideDialog"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
