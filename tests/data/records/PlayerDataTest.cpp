#include "data/records/PlayerData.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>

#include "data/serialization/SerializeUtil.h"
#include "engine/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "framework/Framework.h"
#include "framework/loop/AppLoopEvent.h"
#include "framework/loop/Timer.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

using namespace torqly;

namespace {

// Starts each test with a reset framework and an open store in its own directory. The records, the
// default store and the framework are shared by the whole process, so the destructor resets them
// again for the next test.
class PlayerDataTest : public testsupport::EngineFixture {
protected:
    PlayerDataTest() {
        quorin::Framework::ResetForTests();
        OpenStore();
    }
    ~PlayerDataTest() override {
        PlayerData::Reset();
        engine::KeyValueStore::ResetDefault();
        quorin::Framework::ResetForTests();
    }
    // Acts as a restart on the same directory: records and store are dropped, so the next accessor
    // has to load from what the directory holds.
    void OpenStore() {
        PlayerData::Reset();
        engine::KeyValueStore::ResetDefault();
        ASSERT_TRUE(engine::KeyValueStore::OpenDefault(dir.str()));
    }
    engine::KeyValueStore& store() { return engine::KeyValueStore::Default(); }
    // Decodes the stored text into a separate record, so that a test compares the store and not
    // the live object.
    CountInfo StoredCount() {
        CountInfo c;
        EXPECT_TRUE(
            SerializeUtil::DeserializeInto(std::string_view(store().GetString("PDI_CountInfo")), true, c));
        return c;
    }

    testsupport::TempDir dir;
};

TEST_F(PlayerDataTest, FirstLaunchMakesFiveRepairedRecordsAndWritesThemAtOnce) {
    const char* keys[] = {"PDI_CountInfo", "PDI_DeviceInfo", "PDI_ResUpInfo", "PDI_SettingInfo",
                          "PDI_LevelInfo"};
    for (const char* key : keys)
        EXPECT_FALSE(store().HasKey(key));
    const DeviceInfo& device = PlayerData::deviceInfo();
    for (const char* key : keys)
        EXPECT_TRUE(store().HasKey(key)) << key;
    ASSERT_TRUE(device.udid);
    EXPECT_EQ(device.udid->size(), 36u);
    EXPECT_GT(device.user_id, 0);
    EXPECT_FALSE(PlayerData::countInfo().isGuideFinish);
    ASSERT_TRUE(PlayerData::resUpInfo().cfg);
    EXPECT_EQ(PlayerData::resUpInfo().cfg->version, 0);
    EXPECT_EQ(PlayerData::allInfos()[0], &PlayerData::countInfo());
    EXPECT_EQ(PlayerData::allInfos()[3], &PlayerData::settingInfo());
    EXPECT_EQ(PlayerData::allInfos()[4], &PlayerData::levelInfo());
    EXPECT_EQ(PlayerData::levelInfo().maxLevel, 0);

    // A second run reads the same identity back.
    std::string udid = *device.udid;
    std::int64_t userId = device.user_id;
    ASSERT_TRUE(PlayerData::SaveAll());
    OpenStore();
    EXPECT_EQ(*PlayerData::deviceInfo().udid, udid);
    EXPECT_EQ(PlayerData::deviceInfo().user_id, userId);
}

TEST_F(PlayerDataTest, UnchangedRecordsAreNotWrittenAgain) {
    CountInfo& count = PlayerData::countInfo();
    // The first load has just written the records; flushing here lets the pending count below show
    // only what Save adds.
    ASSERT_TRUE(store().Flush());
    // Save reports success for an unchanged record although it writes nothing, so true does not
    // mean that a write took place.
    EXPECT_TRUE(count.Save());
    EXPECT_EQ(store().PendingCount(), 0u);
    count.launchTime = 3;
    EXPECT_TRUE(count.Save());
    EXPECT_EQ(store().PendingCount(), 1u);
    ASSERT_TRUE(store().Flush());
    // After the save of launchTime 3 the record matches its last saved text again, so this call
    // adds no write.
    EXPECT_TRUE(count.Save());
    EXPECT_EQ(store().PendingCount(), 0u);
}

TEST_F(PlayerDataTest, UnreadableRecordIsReplacedAndItsTextKeptAside) {
    // Both texts must be in the store before the first accessor, because that call loads every
    // record.
    store().SetString("PDI_CountInfo", "not an object graph!");
    // A readable neighbour shows that only the damaged record is set aside.
    const std::string good = SerializeUtil::SerializeToString(SettingInfo{}, true);
    store().SetString("PDI_SettingInfo", good);
    EXPECT_EQ(PlayerData::countInfo().launchTime, 0);
    EXPECT_EQ(log.CountContaining("[PlayerDataInfo] [Load] error: key:PDI_CountInfo, "), 1);
    auto aside = PlayerDataInfo::AsideKeys(store(), "PDI_CountInfo");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(aside[0].starts_with("PDI_CountInfo.bad.")) << aside[0];
    EXPECT_EQ(store().GetString(aside[0]), "not an object graph!");
    EXPECT_NE(store().GetString("PDI_CountInfo"), "not an object graph!") << "a fresh record was written";
    EXPECT_TRUE(PlayerDataInfo::AsideKeys(store(), "PDI_SettingInfo").empty());

    // A second unreadable text, in the same second, keeps the first copy.
    store().SetString("PDI_CountInfo", "second damage");
    // Dropping the loaded records makes the next accessor read the store again and meet the new
    // damaged text.
    PlayerData::Reset();
    PlayerData::countInfo();
    aside = PlayerDataInfo::AsideKeys(store(), "PDI_CountInfo");
    ASSERT_EQ(aside.size(), 2u);
    // AsideKeys lists the earlier copy first, and the indexes here rely on that.
    EXPECT_EQ(store().GetString(aside[0]), "not an object graph!");
    EXPECT_EQ(store().GetString(aside[1]), "second damage");
}

TEST_F(PlayerDataTest, TheLevelRecordIsReadKeptAsideAndSavedLikeTheOthers) {
    store().SetString("PDI_LevelInfo", "damaged progress");
    EXPECT_EQ(PlayerData::levelInfo().maxLevel, 0);
    EXPECT_EQ(log.CountContaining("[PlayerDataInfo] [Load] error: key:PDI_LevelInfo, "), 1);
    auto aside = PlayerDataInfo::AsideKeys(store(), "PDI_LevelInfo");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(store().GetString(aside[0]), "damaged progress");

    PlayerData::levelInfo().maxLevel = 12;
    PlayerData::levelInfo().curLevel = 13;
    quorin::AppLoopEvent::OnApplicationQuit();
    OpenStore();
    EXPECT_EQ(PlayerData::levelInfo().maxLevel, 12);
    EXPECT_EQ(PlayerData::levelInfo().curLevel, 13);
}

TEST_F(PlayerDataTest, CountInfoAutoSavesAfterFiveSecondsThenEveryMinute) {
    PlayerData::countInfo().launchTime = 1;
    PlayerData::settingInfo().isMusicOff = true;  // not auto-saved
    ASSERT_TRUE(PlayerData::countInfo().launchTime == 1);
    Advance(4.9);
    // The 0 comes from the fresh record written at the first load; at 4.9 seconds the timer has
    // not fired yet.
    EXPECT_EQ(StoredCount().launchTime, 0);
    // This brings the time to 5.1 seconds, just past the first save.
    Advance(0.2);
    EXPECT_EQ(StoredCount().launchTime, 1);
    EXPECT_EQ(store().PendingCount(), 0u) << "the auto-save flushes";
    SettingInfo setting;
    ASSERT_TRUE(SerializeUtil::DeserializeInto(std::string_view(store().GetString("PDI_SettingInfo")), true,
                                               setting));
    // The value true is still only in memory: the timer saved the count record and left this one
    // alone.
    EXPECT_FALSE(setting.isMusicOff);

    PlayerData::countInfo().launchTime = 2;
    // The first save fell at about 5 seconds, so the next is due at about 65: this step reaches
    // 64.9, and the 0.3 after it reaches 65.2.
    Advance(59.8);
    EXPECT_EQ(StoredCount().launchTime, 1);
    Advance(0.3);
    EXPECT_EQ(StoredCount().launchTime, 2);
}

TEST_F(PlayerDataTest, PauseFocusAndQuitSaveEveryRecord) {
    struct Case {
        const char* name;
        std::function<void()> raise;
    };
    const Case cases[] = {
        {"pause", [] { quorin::AppLoopEvent::OnApplicationPause(true); }},
        {"resume", [] { quorin::AppLoopEvent::OnApplicationPause(false); }},
        {"focus", [] { quorin::AppLoopEvent::OnApplicationFocus(false); }},
        {"quit", [] { quorin::AppLoopEvent::OnApplicationQuit(); }},
    };
    bool music = false;
    for (const Case& c : cases) {
        // The value flips for every event, giving true, false, true, false. Without a change Save
        // would write nothing, and the value stored by the event before would let the check pass.
        music = !music;
        PlayerData::settingInfo().isMusicOff = music;
        c.raise();
        // Nothing pending means that the event flushed the store as well as saving the records.
        EXPECT_EQ(store().PendingCount(), 0u) << c.name;
        SettingInfo stored;
        ASSERT_TRUE(SerializeUtil::DeserializeInto(std::string_view(store().GetString("PDI_SettingInfo")),
                                                   true, stored));
        EXPECT_EQ(stored.isMusicOff, music) << c.name;
    }
}

TEST_F(PlayerDataTest, FirstUseBeforeASceneStillSavesAndStartsTheTimerOnceOneExists) {
    // Kept so that the second half of the test can put the scene back.
    engine::Scene* scene = engine::Scene::Active();
    engine::Scene::SetActive(nullptr);  // as in a start-up that reads the records before its scene
    PlayerData::settingInfo().isMusicOff = true;
    EXPECT_EQ(log.CountContaining("[PlayerData] no scene to run the auto-save timer yet"), 1);
    // The save on quit must work even though the timer could not start, so it cannot depend on a
    // scene.
    quorin::AppLoopEvent::OnApplicationQuit();
    SettingInfo stored;
    ASSERT_TRUE(
        SerializeUtil::DeserializeInto(std::string_view(store().GetString("PDI_SettingInfo")), true, stored));
    EXPECT_TRUE(stored.isMusicOff) << "the quit save was registered";
    EXPECT_EQ(store().PendingCount(), 0u);

    engine::Scene::SetActive(scene);
    quorin::Framework::Init();
    Frame();
    ASSERT_NE(quorin::Timer::GetTimer("PlayerData.AutoSave"), nullptr) << "started with the first frame";
    PlayerData::countInfo().launchTime = 7;
    // The delay of five seconds counts from the timer's late start, not from the first use of the
    // records.
    Advance(5.1);
    EXPECT_EQ(StoredCount().launchTime, 7);

    // Stopped from elsewhere, the timer comes back at the next frame, and the log says so.
    quorin::Timer::Stop("PlayerData.AutoSave");
    Frame();
    EXPECT_NE(quorin::Timer::GetTimer("PlayerData.AutoSave"), nullptr);
    EXPECT_TRUE(log.Contains("[PlayerData] the auto-save timer was stopped; it starts again"));
}

TEST_F(PlayerDataTest, ClearReplacesTheRecordEverywhere) {
    CountInfo& held = PlayerData::countInfo();  // taken before the clear, as a screen would
    held.historyMaxScore = 900;
    PlayerData::SaveAll();
    PlayerData::Clear<CountInfo>();
    // Clear resets the object in place. Screens keep references to it, so replacing the object
    // would leave them with a dangling one.
    EXPECT_EQ(&PlayerData::countInfo(), &held);
    EXPECT_EQ(held.historyMaxScore, 0);
    EXPECT_EQ(PlayerData::allInfos()[0], &held);
    // The test does not save after Clear, so Clear itself must have written the fresh record over
    // the 900.
    EXPECT_EQ(StoredCount().historyMaxScore, 0);
}

TEST_F(PlayerDataTest, EachSaveStoresItsOwnTextAndSkipsOnlyAnUnchangedOne) {
    CountInfo& count = PlayerData::countInfo();
    ASSERT_TRUE(PlayerData::Flush());
    // Back to an earlier value after a change: the last text, not an older one, decides the skip.
    struct Step {
        std::int32_t launchTime;
        const char* date;
        bool writes;
    };
    const Step steps[] = {
        {1, "9/1/2024", true},
        {2, "9/1/2024", true},
        {2, "9/1/2024", false},
        {1, "9/1/2024", true},
        {1, "a much longer date text than before", true},
        {1, "9/1/2024", true},
        {1, "9/1/2024", false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.launchTime) + " " + s.date);
        count.launchTime = s.launchTime;
        count.date = s.date;
        ASSERT_TRUE(count.Save());
        EXPECT_EQ(store().PendingCount(), s.writes ? 1u : 0u);
        const std::string want = SerializeUtil::SerializeToString(count, true);
        EXPECT_EQ(store().GetString("PDI_CountInfo"), want);
        EXPECT_EQ(count.lastSaveStr(), want);
        ASSERT_TRUE(PlayerData::Flush());
    }
}

TEST_F(PlayerDataTest, FailedSaveKeepsTheRecordForTheNextTry) {
    PlayerData::countInfo();
    auto before = PlayerData::countInfo().lastSaveStr();
    // A store that cannot open: its folder is a file.
    PlayerData::countInfo().launchTime = 42;
    // The records stay loaded while only the store is exchanged, so the next Save meets a store
    // that cannot take it.
    engine::KeyValueStore::ResetDefault();
    testsupport::TempDir other;
    std::string blocked = (other.path() / "file").string();
    {
        std::FILE* f = std::fopen(blocked.c_str(), "w");
        std::fclose(f);
    }
    engine::KeyValueStore::OpenDefault(blocked);
    EXPECT_FALSE(PlayerData::countInfo().Save());
    EXPECT_EQ(log.CountContaining("[PlayerDataInfo] [Save] error: key:PDI_CountInfo, "), 1);
    // The last saved text moves on only after a successful write. Were it updated here, the next
    // Save would find no difference and the 42 would never be stored.
    EXPECT_EQ(PlayerData::countInfo().lastSaveStr(), before);
    EXPECT_EQ(PlayerData::countInfo().launchTime, 42);
    EXPECT_FALSE(PlayerData::SaveAll()) << "the flush reports failure";
}

TEST_F(PlayerDataTest, KilledProcessKeepsWhatWasFlushed) {
    // Closed before the fork so that parent and child do not share one open store; the child opens
    // its own.
    engine::KeyValueStore::ResetDefault();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::KeyValueStore::OpenDefault(dir.str());
        PlayerData::countInfo().launchTime = 5;
        PlayerData::SaveAll();
        PlayerData::countInfo().launchTime = 6;
        PlayerData::countInfo().Save();  // written but never flushed
        // _exit runs no destructors and no atexit handlers, so nothing gets the chance to flush
        // the last write on the way out.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    OpenStore();
    // The flushed 5 survives and the unflushed 6 is lost; the store must still load without an
    // error.
    EXPECT_EQ(PlayerData::countInfo().launchTime, 5);
    EXPECT_EQ(log.CountContaining("[Load] error"), 0);
}

}  // namespace
