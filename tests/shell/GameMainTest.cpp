/*
 * Starts the game's start component against fake services in a stepped clock and checks what it
 * did through the call journal, the player records and the log. The usual path is InstallServices,
 * Launch, then Advance beyond the start delay, which ends between 0.9 and 1.1 seconds. Services
 * have to be in place before the launch, and saved settings too, because the start step reads
 * them. Tests that launch twice clear the scene and the dialogs in between, while the player
 * records carry on.
 */
#include "shell/GameMain.h"

#include <gtest/gtest.h>

#include "StartFixture.h"
#include "engine/audio/AudioSource.h"
#include "framework/audio/AudioManager.h"

namespace {

using namespace shelltest;
using torqly::PlayerData;

class GameMainTest : public StartFixture {};

TEST_F(GameMainTest, ThreeStagesRunInOrderAndTheLaunchCountsOnlyAfterTheDelay) {
    PlayerData::countInfo().isGuideFinish = true;  // the loading screen stays
    InstallServices();
    torqly::GameMain* main = Launch();
    // Sets a rate other than the expected one, so the 60 checked below can only come from the
    // start step.
    eng().SetTargetFrameRate(30);
    Frame();
    // Start step: device record stored, 60 fps, loading screen open and sounding, music on.
    EXPECT_TRUE(engine::KeyValueStore::Default().HasKey("PDI_DeviceInfo"));
    EXPECT_EQ(eng().targetFrameRate(), 60);
    ASSERT_NE(Loading(), nullptr);
    EXPECT_TRUE(Loading()->IsDialogShowing());
    EXPECT_EQ(Sounding("bgm"), 1);
    EXPECT_EQ(journal.calls, std::vector<std::string>{"native"});  // the bridge made at install

    // The two advances bracket the delay: at about 0.9 s nothing is counted yet, at about 1.1 s
    // the launch is.
    Advance(0.9);
    EXPECT_FALSE(main->isInitDone());
    EXPECT_EQ(PlayerData::countInfo().launchTime, 0);
    Advance(0.2);
    EXPECT_EQ(PlayerData::countInfo().launchTime, 1);
    // "pools": the loading screen's warm-up at 0.2 s.
    std::string user = std::to_string(PlayerData::deviceInfo().user_id);
    // Comparing the whole journal fixes both the order of the services and the absence of extra
    // calls. The login entry carries the user id from the device record, so the expected text is
    // built from that record.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"native", "pools", "idfa", "attribution", "ads",
                                                       "pa " + torqly::ID::PA_ID_R_ + " UTC", "pa auto",
                                                       "pa login " + user, "social"}));
    EXPECT_EQ(attribution->receiver, "GameMain");
    EXPECT_EQ(PlayerData::deviceInfo().idfa, "dev-id");

    // Social comes up later; the flag follows its completion.
    EXPECT_FALSE(torqly::G::Get().IsSocialInited);
    // The fake holds its completion back until Finish is called, which lets the test see the flag
    // still down after the service was started.
    social->Finish();
    EXPECT_TRUE(torqly::G::Get().IsSocialInited);
    EXPECT_TRUE(social->options.empty());
    EXPECT_EQ(journal.calls.back(), "social activate");

    // Only one launch per start, however long the run.
    Advance(3);
    EXPECT_EQ(PlayerData::countInfo().launchTime, 1);
}

TEST_F(GameMainTest, TheDeviceIdAnswerIsStoredAndLoggedInWithEmptyAsZeros) {
    // An empty answer is replaced before it is stored and used for the login: "" becomes "000000",
    // while "3f2a-77" passes unchanged.
    for (auto [answer, stored] : {std::pair{"", "000000"}, std::pair{"3f2a-77", "3f2a-77"}}) {
        SCOPED_TRACE(answer);
        InstallServices(answer);
        Launch();
        // Waits for the login instead of assuming a moment for it, for at most 600 steps of 0.1 s,
        // and stops as soon as one has arrived.
        for (int i = 0; i < 600 && Logins().size() < 1; ++i)
            Advance(0.1);
        EXPECT_EQ(PlayerData::deviceInfo().idfa, stored);
        EXPECT_EQ(Logins(), std::vector<std::string>{stored});
        // Stored, not only held: the next run reads it.
        OpenStore();
        EXPECT_EQ(PlayerData::deviceInfo().idfa, stored);
        scene().Clear();
        quorin::DialogManager::ResetForTests();
        // The login list is shared under this mutex. If the first round's entry stayed, the next
        // round's wait would end before its first step and the list would hold two logins.
        std::lock_guard lock(loginMutex);
        logins.clear();
    }
}

TEST_F(GameMainTest, AStepThatRaisesIsLoggedAndTheLaterStepsStillHappen) {
    InstallServices();
    // Makes the device id request throw. The launch count and the date must still be written, so
    // the error has to be caught within its own step.
    native->raise = true;
    Launch();
    Advance(1.1);
    EXPECT_TRUE(log.Contains("[GameMain] device id failed: no advertising id service"));
    EXPECT_EQ(PlayerData::countInfo().launchTime, 1);
    EXPECT_EQ(PlayerData::countInfo().date, torqly::CountInfo::Today());

    // With the id answered, a failing attribution start leaves the other services to start.
    scene().Clear();
    quorin::DialogManager::ResetForTests();
    // Emptied so that the checks below see only the calls of the second launch.
    journal = {};
    native->raise = false;
    attribution->raise = true;
    Launch();
    Advance(1.1);
    EXPECT_TRUE(log.Contains("[GameMain] attribution failed: attribution down"));
    EXPECT_EQ(journal.calls.back(), "social");
    EXPECT_NE(std::find(journal.calls.begin(), journal.calls.end(), "pa auto"), journal.calls.end());
    // The records were not reset between the launches, so the count goes from 1 to 2.
    EXPECT_EQ(PlayerData::countInfo().launchTime, 2);
}

TEST_F(GameMainTest, ConversionDataDecideOrganicAndKeepTheTextsAsReceived) {
    struct Case {
        const char* data;
        bool organicBefore;
        bool organic;
        const char* status;
        const char* source;
    };
    // An organic status leaves the flag as it was, so false stays false and true stays true.
    // "Non-organic" clears it, unless the source contains "apple search ads" in whatever letter
    // case, which sets it even without a status. An empty status, an array or unreadable text
    // changes nothing.
    for (Case c : {
             Case{R"({"af_status":"ORGANIC"})", false, false, "ORGANIC", ""},
             Case{R"({"af_status":"Organic"})", true, true, "Organic", ""},
             Case{R"({"af_status":"Non-organic","media_source":"x_int"})", true, false, "Non-organic",
                  "x_int"},
             Case{R"({"af_status":"Non-organic","media_source":"Apple Search Ads"})", false, true,
                  "Non-organic", "Apple Search Ads"},
             Case{R"({"media_source":"via APPLE SEARCH ADS 2"})", false, true, "", "via APPLE SEARCH ADS 2"},
             Case{R"({"af_status":""})", true, true, "", ""},
             Case{R"(["af_status","Non-organic"])", true, true, "", ""},
             Case{"not json", true, true, "", ""},
         }) {
        SCOPED_TRACE(c.data);
        // Each case begins with a cleared record, so a text from an earlier case cannot linger in
        // one that expects none.
        torqly::PlayerData::Clear<torqly::DeviceInfo>();
        torqly::DeviceInfo& device = PlayerData::deviceInfo();
        device.is_organic = c.organicBefore;
        torqly::GameMain main;
        main.OnAttributionData(c.data);
        EXPECT_EQ(device.is_organic, c.organic);
        EXPECT_EQ(device.af_status.value_or(""), c.status);
        EXPECT_EQ(device.media_source.value_or(""), c.source);
    }
}

TEST_F(GameMainTest, AttributionAnswersReachTheRunningStartUpOnly) {
    InstallServices();
    Launch();
    Advance(1.1);
    ASSERT_NE(attribution->listener, nullptr);
    attribution->listener->OnAttributionData(R"({"af_status":"Non-organic","media_source":"net"})");
    // No frame runs between the answer and the reopening, so the value must have been saved while
    // the answer was handled.
    OpenStore();
    EXPECT_EQ(PlayerData::deviceInfo().media_source, "net");
    // Once the scene is gone the service's late answer goes nowhere.
    scene().Clear();
    Frame();
    attribution->listener->OnAttributionData(R"({"media_source":"later"})");
    EXPECT_EQ(PlayerData::deviceInfo().media_source, "net");
}

TEST_F(GameMainTest, SoundAndMusicOffStillStartTheMusicMuted) {
    PlayerData::settingInfo().isSoundOff = true;
    PlayerData::settingInfo().isMusicOff = true;
    InstallServices();
    Launch();
    Frame();
    EXPECT_TRUE(quorin::AudioManager::isMuteAudio());
    EXPECT_TRUE(quorin::AudioManager::isMuteMusic());
    // A muted cell still counts as sounding. The music is therefore already playing, and lifting
    // the mute below is enough to make it heard without a new Play.
    ASSERT_EQ(Sounding("bgm"), 1);
    quorin::AudioSourceCell* music = nullptr;
    for (quorin::AudioSourceCell* cell : quorin::AudioManager::sounding())
        if (cell->clipName() == "Audio/bgm") music = cell;
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->audioSource->mute);
    quorin::AudioManager::SetMuteMusic(false);
    EXPECT_FALSE(music->audioSource->mute);
}

TEST_F(GameMainTest, ASocialServiceThatFailsToStartLeavesTheFlagDown) {
    InstallServices();
    social->initSucceeds = false;
    Launch();
    Advance(1.1);
    social->Finish();
    EXPECT_FALSE(torqly::G::Get().IsSocialInited);
    EXPECT_TRUE(log.Contains("[GameMain] Failed to Initialize the Social SDK"));
    // The options list stays empty after a successful start and gets this one entry after a failed
    // one.
    EXPECT_EQ(social->options, std::vector<std::string>{"unset"});
}

}  // namespace
