#include "rules/TQJourney.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RulesFixtures.h"
#include "data/records/PlayerData.h"
#include "data/serialization/SerializeUtil.h"
#include "engine/store/KeyValueStore.h"
#include "rules/G.h"
#include "rules/TQConfig.h"
#include "rules/TQCtrl.h"
#include "rules/TQEnter.h"
#include "rules/TQSequenceLevel.h"
#include "support/EngineFixture.h"

using namespace torqly;

namespace {

class TQJourneyTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        rulestest::ResetRules();
        // Levels 1, 2, 3 and 5: a catalogue may skip ids.
        std::vector<TQ_Level> levels;
        for (std::int32_t id : {1, 2, 3, 5})
            levels.push_back({id, {1, 2, 3}, 6});
        TQConfig::Init(TQConfigBean{rulestest::DealableFloors(), levels});
        TQEnter::Hooks h;
        h.initItemPools = [this] { calls.push_back("pools"); };
        h.canShowInterstitial = [this] { return adReady; };
        h.showInterstitial = [this] { calls.push_back("showAd"); };
        h.tickCount = [] { return 4242; };
        h.attachGameObjects = [](TQCtrl&) {};
        h.openGameScreen = [this](TQCtrl&) { calls.push_back("screen"); };
        h.openGuide = [this] { calls.push_back("guide"); };
        h.logGameStart = [this](TQCtrl&) { calls.push_back("log"); };
        TQEnter::SetHooks(h);
        PlayerData::countInfo().isGuideFinish = true;
    }
    void TearDown() override { rulestest::ResetRules(); }
    static LevelInfo& info() { return PlayerData::levelInfo(); }
    static LevelInfo Stored() {
        LevelInfo stored;
        EXPECT_TRUE(SerializeUtil::DeserializeInto(
            std::string_view(engine::KeyValueStore::Default().GetString("PDI_LevelInfo")), true, stored));
        return stored;
    }
    static std::int32_t PlayedLevel() {
        auto* seq = dynamic_cast<TQSequenceLevel*>(G::Get().tqCtrl->seq.get());
        return seq ? seq->level()->id : 0;
    }

    rulestest::PlayerRecords records;
    std::vector<std::string> calls;
    bool adReady = false;
};

TEST_F(TQJourneyTest, TheNextLevelIsTheFirstOneNotYetWon) {
    struct Case {
        std::int32_t won;
        std::int32_t next;
    };
    for (Case c : {Case{0, 1}, Case{2, 3}, Case{3, 5}, Case{4, 5}, Case{5, 5}}) {
        info().maxLevel = c.won;
        EXPECT_EQ(TQJourney::NextLevel(), c.next) << "won " << c.won;
    }
    TQConfig::Clear();
    EXPECT_EQ(TQJourney::NextLevel(), 0);
}

TEST_F(TQJourneyTest, AJourneyGameIsACountedLevelGameWithoutTheTutorial) {
    PlayerData::countInfo().isGuideFinish = false;  // a journey needs none; the entry never opens it
    G::Get().gameCountForAD = TQEnter::AD_GAME_GAP;
    adReady = true;
    TQJourney::StartNext();
    EXPECT_EQ(calls, (std::vector<std::string>{"pools", "showAd", "screen", "log"}));
    ASSERT_TRUE(G::Get().tqCtrl);
    EXPECT_EQ(G::Get().tqCtrl->mode, GameMode::Level);
    EXPECT_EQ(G::Get().tqCtrl->mission, 4242);
    EXPECT_EQ(PlayedLevel(), 1);
    EXPECT_EQ(G::Get().gameCountForAD, 1);
    EXPECT_EQ(G::Get().gameCountEndlessAfterLaunch, 1);
    EXPECT_EQ(PlayerData::countInfo().gameEndlessTotal, 1);
    EXPECT_EQ(PlayerData::countInfo().gameEndlessCountToday, 1);
    EXPECT_EQ(TQJourney::CurrentLevel(), 1);
    EXPECT_EQ(Stored().curLevel, 1) << "the level being played is saved as it starts";
}

TEST_F(TQJourneyTest, OnlyAWonJourneyGameMovesTheJourneyOnAndNothingLowersIt) {
    TQJourney::Start(3);
    EXPECT_EQ(TQJourney::OnWon(), 3);
    EXPECT_EQ(Stored().maxLevel, 3);
    EXPECT_EQ(engine::KeyValueStore::Default().PendingCount(), 0u) << "the win is durable at once";
    EXPECT_EQ(TQJourney::NextLevel(), 5);

    TQJourney::Start(1);  // an earlier level played again
    EXPECT_EQ(TQJourney::OnWon(), 1);
    EXPECT_EQ(info().maxLevel, 3);
    EXPECT_EQ(info().curLevel, 1);

    // The level test and endless games are no journey games, and a replaced journey game is gone.
    TQEnter::Test();
    EXPECT_EQ(TQJourney::CurrentLevel(), 0);
    EXPECT_EQ(TQJourney::OnWon(), 0);
    TQJourney::Start(5);
    TQEnter::StartNextGame();
    EXPECT_EQ(TQJourney::CurrentLevel(), 0);
    EXPECT_EQ(TQJourney::OnWon(), 0);
    EXPECT_EQ(info().maxLevel, 3);
}

TEST_F(TQJourneyTest, ALevelTheCatalogueLacksStartsNothing) {
    TQJourney::Start(2);
    EXPECT_THROW(TQJourney::Start(4), TQConfigNotFound);
    EXPECT_FALSE(G::Get().tqCtrl);
    EXPECT_EQ(TQJourney::CurrentLevel(), 0);
    EXPECT_EQ(info().curLevel, 2);
}

TEST_F(TQJourneyTest, ARecordPastTheCatalogueIsSetAsideAndStartsAfresh) {
    struct Case {
        std::int32_t maxLevel, curLevel;
        bool kept;
    };
    for (Case c :
         {Case{5, 5, true}, Case{0, 0, true}, Case{6, 1, false}, Case{2, 1000, false}, Case{-1, 0, false}}) {
        engine::LogCapture log;
        info().maxLevel = c.maxLevel;
        info().curLevel = c.curLevel;
        ASSERT_TRUE(info().Save());
        const std::string stored = engine::KeyValueStore::Default().GetString("PDI_LevelInfo");
        auto asideBefore = PlayerDataInfo::AsideKeys(engine::KeyValueStore::Default(), "PDI_LevelInfo");

        EXPECT_EQ(TQJourney::CheckRecord(), c.kept) << c.maxLevel << "/" << c.curLevel;
        auto aside = PlayerDataInfo::AsideKeys(engine::KeyValueStore::Default(), "PDI_LevelInfo");
        if (c.kept) {
            EXPECT_EQ(aside.size(), asideBefore.size());
            EXPECT_EQ(info().maxLevel, c.maxLevel);
            continue;
        }
        EXPECT_EQ(log.CountContaining("[PlayerDataInfo] [Load] error: key:PDI_LevelInfo, "), 1);
        EXPECT_TRUE(log.Contains("past the level catalogue's end (5)"));
        ASSERT_EQ(aside.size(), asideBefore.size() + 1);
        EXPECT_EQ(engine::KeyValueStore::Default().GetString(aside.back()), stored);
        EXPECT_EQ(info().maxLevel, 0);
        EXPECT_EQ(Stored().curLevel, 0);
        EXPECT_EQ(TQJourney::NextLevel(), 1);
    }
}

}  // namespace
