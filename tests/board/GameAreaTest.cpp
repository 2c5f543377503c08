#include <gtest/gtest.h>

#include <set>

#include "board/BoardFixture.h"
#include "board/Deadline.h"
#include "board/TQItemPools.h"
#include "engine/Node.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "rules/TQCtrl.h"

namespace {

using namespace torqly;
using boardtest::BoardFixture;

using GameAreaTest = BoardFixture;

// Empties a slot as falling panes would: every pane leaves through the board's OnGlassDown.
void EmptySlot(GameArea& area, GameAreaFloor* slot) {
    std::vector<TQ_GlassItem*> panes = slot->glasses;
    for (TQ_GlassItem* p : panes) {
        area.OnGlassDown(p);
        p->ReturnToPool();
    }
}

bool AnyGrey(const GameAreaFloor* f) {
    for (const TQ_GlassItem* p : f->glasses)
        if (p->isGrey()) return true;
    return false;
}

TEST_F(GameAreaTest, DealsFiveSlotsTopFloorLastAndRefillsAnEmptiedFloorBeneathAll) {
    StartEndless();
    ASSERT_EQ(area().floors.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(area().floors[i]->floorIdx, 4 - i) << i;
        EXPECT_EQ(AnyGrey(area().floors[i]), i < 2) << i;
    }
    EXPECT_EQ(area().floorIdx(), 5);
    EXPECT_EQ(area().GetTopFloor().idx, 0);

    GameAreaFloor* top = area().floors[4];
    EmptySlot(area(), top);
    EXPECT_EQ(top->floorIdx, 5);
    EXPECT_TRUE(AnyGrey(top));
    EXPECT_EQ(top->node()->GetSiblingIndex(), 0);  // drawn beneath all
    Advance(0.4);
    EXPECT_FALSE(AnyGrey(area().floors[1]));  // floor 3 un-greyed
    EXPECT_TRUE(AnyGrey(area().floors[0]));   // floor 4 still grey
    EXPECT_EQ(area().GetTopFloor().idx, 1);
}

TEST_F(GameAreaTest, LiveFloorsNeverShareAPhysicsLayer) {
    StartEndless();
    // Floor 0 stays on top for the whole run while slot 2 is dealt again and again: deal numbers
    // modulo 10 would give floor 10 the layer of floor 0.
    for (int round = 0; round < 12; ++round) {
        EmptySlot(area(), area().floors[2]);
        std::set<int> layers;
        for (GameAreaFloor* f : area().floors) {
            EXPECT_TRUE(layers.insert(f->layer).second) << "round " << round;
            for (TQ_GlassItem* p : f->glasses)
                EXPECT_EQ(p->body()->layer(), f->layer);
        }
    }
    EXPECT_EQ(area().floors[4]->floorIdx, 0);
    EXPECT_GT(area().floorIdx(), 12);
}

TEST_F(GameAreaTest, LevelGameUngreysTheLastFloorsWhenNoneIsLeftToDeal) {
    // Ten floors: the last two dealt are grey when the deal runs out (three floors never are).
    StartLevel(434);
    for (int guard = 0; guard < 40 && !ctrl().seq->isFloorFinish(); ++guard) {
        GameAreaFloor* top = nullptr;
        for (GameAreaFloor* f : area().floors)
            if (!f->isEmpty() && (!top || f->floorIdx < top->floorIdx)) top = f;
        ASSERT_NE(top, nullptr);
        EmptySlot(area(), top);
    }
    ASSERT_TRUE(ctrl().seq->isFloorFinish());
    // One more floor leaves: nothing is dealt, and no floor may stay grey for ever.
    GameAreaFloor* top = nullptr;
    for (GameAreaFloor* f : area().floors)
        if (!f->isEmpty() && (!top || f->floorIdx < top->floorIdx)) top = f;
    ASSERT_NE(top, nullptr);
    EmptySlot(area(), top);
    EXPECT_TRUE(top->isEmpty());
    for (GameAreaFloor* f : area().floors)
        EXPECT_FALSE(AnyGrey(f)) << f->floorIdx;
    // An emptied slot is no floor for the top-floor report.
    FirstLay lay = area().GetTopFloor();
    EXPECT_NE(lay.id, 0);
    EXPECT_GT(lay.idx, top->floorIdx);
}

TEST_F(GameAreaTest, CoveredScrewShakesInPlaceAndARepeatedShakeEndsCentred) {
    StartEndless();
    TQ_ScrewItem* covered = nullptr;
    for (GameAreaFloor* f : area().floors)
        for (TQ_GlassItem* p : f->glasses)
            for (TQ_ScrewItem* s : p->screws)
                if (!covered && s->screwImg->enabled() && !area().IsScrewCanMove(s)) covered = s;
    ASSERT_NE(covered, nullptr);
    engine::Node* head = covered->screwImg->node();
    covered->OnClick();
    Advance(0.1);
    covered->OnClick();
    Advance(0.35);
    EXPECT_EQ(covered->glass != nullptr, true);
    EXPECT_FLOAT_EQ(head->anchoredPosition.x, 0);
    EXPECT_FLOAT_EQ(head->anchoredPosition.y, 0);
}

TEST_F(GameAreaTest, FreedPaneFallsIntoDeadlineAndAPinnedOneIsOnlyTakenOnceFree) {
    StartEndless();
    GameAreaFloor* top = area().floors[4];
    TQ_GlassItem* pane = top->glasses.front();
    std::size_t before = top->glasses.size();
    // A pinned pane touching the trigger stays on the board.
    auto deadlines = scene().FindObjectsOfType<Deadline>();
    ASSERT_EQ(deadlines.size(), 1u);
    Deadline* deadline = deadlines[0];
    deadline->OnTriggerEnter2D(pane->collider.get());
    EXPECT_EQ(top->glasses.size(), before);
    // Freed, it falls out of the board and leaves its floor.
    std::vector<TQ_ScrewItem*> screws = pane->screws;
    for (TQ_ScrewItem* s : screws) {
        s->RemoveFromGlass();
        s->ReturnToPool();
    }
    Advance(3);
    EXPECT_EQ(std::find(top->glasses.begin(), top->glasses.end(), pane), top->glasses.end());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(GameAreaTest, PopGlassPicksTheFolderOfFiftyAndRefusesNonPositiveIds) {
    EXPECT_EQ(TQItemPools::GlassDirectory(50), "Glass/Glass1_50");
    EXPECT_EQ(TQItemPools::GlassDirectory(51), "Glass/Glass2_50");
    EXPECT_THROW(TQItemPools::PopGlass(0), std::out_of_range);
}

}  // namespace
