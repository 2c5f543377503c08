#include "rules/TQEnter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "RulesFixtures.h"
#include "data/records/PlayerData.h"
#include "rules/G.h"
#include "rules/TQConfig.h"
#include "rules/TQCtrl.h"
#include "rules/TQSequenceLevel.h"
#include "support/EngineFixture.h"

using namespace torqly;

// The screw reserve and the analytics record are classes of higher layers that the rules tests do
// not link; these stand-ins give the attach hook something to hand over.
namespace torqly {
class TQPropScrewCache {
public:
    int held = 0;
};
class TQAnalytics {
public:
    float startTime = 0;
};
}  // namespace torqly

namespace {

// An end-of-game dialog that is still closing when the next game starts: it reads the game it was
// opened for.
struct ClosingDialog {
    // The shared pointer is taken when the dialog object is made, so a dialog has to be created
    // before the next start if it is to hold the old game.
    std::shared_ptr<TQCtrl> ctrl = G::Get().tqCtrl;
    int Score() const { return ctrl->score->totalScore; }
    float Started() const { return ctrl->ana->startTime; }
    int Reserve() const { return ctrl->screwCache->held; }
};

// Records every hook call in order.
struct FakeWorld {
    std::vector<std::string> calls;
    bool adReady = false;
    std::int32_t tick = -123456;
    // Bare addresses for comparison only: an entry does not keep its controller alive and may
    // dangle once that game is replaced.
    std::vector<TQCtrl*> screens;

    TQEnter::Hooks Hooks() {
        TQEnter::Hooks h;
        h.initItemPools = [this] { calls.push_back("pools"); };
        h.canShowInterstitial = [this] {
            calls.push_back("canAd");
            return adReady;
        };
        h.showInterstitial = [this] { calls.push_back("showAd"); };
        h.tickCount = [this] { return tick; };
        h.attachGameObjects = [this](TQCtrl&) { calls.push_back("attach"); };
        h.openGameScreen = [this](TQCtrl& c) {
            calls.push_back("screen");
            screens.push_back(&c);
        };
        h.openGuide = [this] { calls.push_back("guide"); };
        h.logGameStart = [this](TQCtrl&) { calls.push_back("log"); };
        return h;
    }
};

class TQEnterTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        rulestest::ResetRules();
        CountInfo::SetDateSource([this] { return today; });
        TQConfig::Init(TQConfigBean{rulestest::DealableFloors(), std::vector<TQ_Level>{{1, {48, 2, 3}, 6}}});
        TQEnter::SetHooks(world.Hooks());
    }
    void TearDown() override { rulestest::ResetRules(); }
    static CountInfo& count() { return PlayerData::countInfo(); }
    rulestest::PlayerRecords records;
    std::string today = "12/23/26";
    FakeWorld world;
};

}  // namespace

TEST_F(TQEnterTest, FirstGameRunsTheStepsInOrderWithSeedZero) {
    TQEnter::StartNextGame();
    EXPECT_EQ(world.calls, (std::vector<std::string>{"pools", "attach", "screen", "guide", "log"}));
    G& g = G::Get();
    ASSERT_TRUE(g.tqCtrl);
    EXPECT_EQ(g.tqCtrl->mission, 0);
    EXPECT_TRUE(g.tqCtrl->isEndless());
    EXPECT_EQ(g.gameCountEndlessAfterLaunch, 1);
    EXPECT_EQ(g.gameCountForAD, 1);
    EXPECT_EQ(count().gameEndlessTotal, 1);
    EXPECT_EQ(count().gameEndlessCountToday, 1);
    EXPECT_EQ(*count().date, "12/23/26") << "the day check ran";
    EXPECT_EQ(g.tqCtrl->seq->NextFloor()->id, 48);
    EXPECT_EQ(g.tqCtrl->score->totalScore, 0);
    EXPECT_EQ(world.screens.back(), g.tqCtrl.get());
}

TEST_F(TQEnterTest, TwoTutorialGamesDealTheSameAndTheNextUsesTheTick) {
    TQEnter::StartNextGame();
    auto firstBoxes = G::Get().tqCtrl->seq->boxColorSeq();
    std::vector<int> firstFloors;
    for (const auto& f : G::Get().tqCtrl->seq->floorsSeq())
        firstFloors.push_back(f->id);
    TQEnter::StartNextGame();
    EXPECT_EQ(G::Get().tqCtrl->seq->boxColorSeq(), firstBoxes);
    std::vector<int> secondFloors;
    for (const auto& f : G::Get().tqCtrl->seq->floorsSeq())
        secondFloors.push_back(f->id);
    EXPECT_EQ(secondFloors, firstFloors);

    count().isGuideFinish = true;
    world.calls.clear();
    TQEnter::StartNextGame();
    EXPECT_EQ(G::Get().tqCtrl->mission, -123456);  // a negative tick is a valid seed
    EXPECT_EQ(world.calls, (std::vector<std::string>{"pools", "attach", "screen", "log"}));
    EXPECT_NE(G::Get().tqCtrl->seq->floorsSeq().front()->id, 48);
}

TEST_F(TQEnterTest, NewControllerReplacesTheOld) {
    count().isGuideFinish = true;
    TQEnter::StartNextGame();
    G::Get().tqCtrl->score->totalScore = 420;
    world.tick = 99;
    // While the new controller is attached it is already the current one.
    TQEnter::Hooks h = world.Hooks();
    bool currentWhenAttached = false;
    h.attachGameObjects = [&](TQCtrl& fresh) { currentWhenAttached = G::Get().tqCtrl.get() == &fresh; };
    TQEnter::SetHooks(h);
    TQEnter::StartNextGame();
    EXPECT_TRUE(currentWhenAttached);
    EXPECT_EQ(G::Get().tqCtrl->mission, 99);
    EXPECT_EQ(G::Get().tqCtrl->score->totalScore, 0);
}

TEST_F(TQEnterTest, AReaderOfTheLastGameOutlivesItsReplacement) {
    TQEnter::Hooks h = world.Hooks();
    float clock = 3.5f;
    h.attachGameObjects = [&](TQCtrl& c) {
        c.screwCache = std::make_shared<TQPropScrewCache>();
        c.ana = std::make_shared<TQAnalytics>();
        c.ana->startTime = clock;
    };
    TQEnter::SetHooks(h);
    TQEnter::StartNextGame();
    G::Get().tqCtrl->score->totalScore = 420;
    G::Get().tqCtrl->screwCache->held = 2;
    ClosingDialog dialog;
    // Watches the old record without keeping it alive, so it can tell when the last owner has let
    // go.
    std::weak_ptr<TQAnalytics> oldRecord = G::Get().tqCtrl->ana;

    clock = 9.0f;
    TQEnter::StartNextGame();
    ASSERT_NE(G::Get().tqCtrl, dialog.ctrl);
    EXPECT_FALSE(dialog.ctrl->seq) << "the old game is disposed";
    EXPECT_EQ(dialog.Score(), 420);
    EXPECT_EQ(dialog.Started(), 3.5f);
    EXPECT_EQ(dialog.Reserve(), 2);
    EXPECT_EQ(G::Get().tqCtrl->score->totalScore, 0);
    EXPECT_EQ(G::Get().tqCtrl->ana->startTime, 9.0f);

    dialog = ClosingDialog{};  // the dialog lets go: the old game's objects go with it
    EXPECT_TRUE(oldRecord.expired());
}

TEST_F(TQEnterTest, InterstitialPacing) {
    count().isGuideFinish = true;
    std::vector<int> shownAt;
    for (int start = 1; start <= 14; ++start) {
        world.adReady = start >= 8;  // none ready at the 6th and 7th start
        world.calls.clear();
        TQEnter::StartNextGame();
        if (std::find(world.calls.begin(), world.calls.end(), "showAd") != world.calls.end())
            shownAt.push_back(start);
        if (start == 7) {
            EXPECT_EQ(G::Get().gameCountForAD, 7);
        }
    }
    EXPECT_EQ(shownAt, (std::vector<int>{8, 13}));
    EXPECT_EQ(G::Get().gameCountForAD, 2);
    EXPECT_EQ(G::Get().gameCountEndlessAfterLaunch, 14);
}

TEST_F(TQEnterTest, TestEntersLevelOneAndSkipsTheRest) {
    world.tick = 777;
    TQEnter::Test();
    EXPECT_EQ(world.calls, (std::vector<std::string>{"attach", "screen"}));
    TQCtrl& ctrl = *G::Get().tqCtrl;
    EXPECT_EQ(ctrl.mode, GameMode::Level);
    EXPECT_FALSE(ctrl.isEndless());
    // The tick is the seed here although the guide is unfinished; seed 0 belongs to the endless
    // tutorial game.
    EXPECT_EQ(ctrl.mission, 777);
    EXPECT_EQ(ctrl.seq->boxColorSeq().size(), 2u);
    EXPECT_EQ(G::Get().gameCountEndlessAfterLaunch, 0);
    ctrl.Dispose();
    EXPECT_FALSE(ctrl.seq);
    EXPECT_FALSE(ctrl.process);
    ASSERT_TRUE(ctrl.score) << "the end-of-game dialogs still read it";
}

TEST_F(TQEnterTest, HooksMustBeComplete) {
    TQEnter::Hooks h = world.Hooks();
    h.openGuide = nullptr;
    h.logGameStart = nullptr;
    try {
        TQEnter::SetHooks(h);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "TQEnter::SetHooks: hooks not set: openGuide, logGameStart");
    }
    TQEnter::ResetHooks();
    EXPECT_THROW(TQEnter::StartNextGame(), std::logic_error);
}

TEST_F(TQEnterTest, EachStartCountsOnThePlayersRecordAndANewDayStartsTheDailyCountAgain) {
    count().isGuideFinish = true;
    TQEnter::StartNextGame();
    TQEnter::StartNextGame();
    EXPECT_EQ(count().gameEndlessTotal, 2);
    EXPECT_EQ(count().gameEndlessCountToday, 2);
    today = "12/24/26";
    TQEnter::StartNextGame();
    EXPECT_EQ(count().gameEndlessTotal, 3);
    EXPECT_EQ(count().gameEndlessCountToday, 1) << "reset to 0 by the day check, then this game";
    EXPECT_EQ(*count().date, "12/24/26");
}

TEST_F(TQEnterTest, AFailedBuildLeavesNoController) {
    count().isGuideFinish = true;
    TQEnter::StartNextGame();
    TQConfig::Clear();  // nothing to deal
    EXPECT_THROW(TQEnter::StartNextGame(), std::runtime_error);
    EXPECT_FALSE(G::Get().tqCtrl);
}
