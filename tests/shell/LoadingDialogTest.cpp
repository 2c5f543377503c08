#include "shell/LoadingDialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>

#include "StartFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "rules/TQCtrl.h"
#include "rules/TQJourney.h"
#include "shell/SettingDialog.h"
#include "support/ClosedPort.h"

namespace {

using testsupport::ClosedPort;

using namespace shelltest;
using torqly::LoadingDialog;
using torqly::PlayerData;

class LoadingDialogTest : public StartFixture {
protected:
    engine::Node* StartBtn() { return Loading()->startBtn->node(); }
    engine::Node* SettingBtn() { return Loading()->settingBtn->node(); }
    engine::Node* LevelBtn() { return Loading()->levelBtn->node(); }
    engine::Node* Bar() { return Loading()->bar->node(); }
    quorin::Dialog* GameScreen() { return quorin::DialogManager::GetDialog("TQGameDialog"); }
};

TEST_F(LoadingDialogTest, ANewPlayerGoesStraightIntoTheTutorialGame) {
    std::vector<bool> shown;  // start and settings buttons, as the game starts
    onGame = [&] {
        ASSERT_NE(Loading(), nullptr);
        shown = {StartBtn()->activeSelf(), SettingBtn()->activeSelf(), LevelBtn()->activeSelf(),
                 Loading()->isResUpFinish()};
    };
    Launch();
    Advance(0.05);
    // The packaged set loads at once offline: the game started at once, before the warm-up.
    EXPECT_EQ(games, 1);
    EXPECT_EQ(shown, (std::vector<bool>{false, false, false, true}));
    ASSERT_NE(torqly::G::Get().tqCtrl, nullptr);
    EXPECT_EQ(torqly::G::Get().tqCtrl->mission, 0);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"pools", "guide"}));
    EXPECT_EQ(Loading(), nullptr);  // closed

    Advance(0.5);
    // The warm-up found the game running and left the game screen alone.
    EXPECT_EQ(gameScreenOpens, 1);
    EXPECT_TRUE(GameScreen()->IsDialogShowing());
    EXPECT_EQ(games, 1);
}

TEST_F(LoadingDialogTest, TheFirstFrameShowsNoButtonAPlayerMayNotSee) {
    // The frame that opens the screen is drawn before its start step runs.
    Launch();
    Frame();
    ASSERT_NE(Loading(), nullptr);
    for (engine::Node* button : {StartBtn(), SettingBtn(), LevelBtn()})
        EXPECT_FALSE(button->activeInHierarchy()) << button->name;
}

TEST_F(LoadingDialogTest, AReturningPlayerGetsTheStartButtonAndOneGameHoweverFastTheTaps) {
    PlayerData::countInfo().isGuideFinish = true;
    Launch();
    Advance(0.05);
    ASSERT_NE(Loading(), nullptr);
    EXPECT_EQ(games, 0);
    EXPECT_TRUE(SettingBtn()->activeSelf());
    // The check is done: the bar gives way to the button, which pops in while the bar's run goes on.
    EXPECT_FALSE(Bar()->parent()->activeSelf());
    EXPECT_TRUE(StartBtn()->activeSelf());
    // Brackets the pop-in: the button is below half size at about 0.05 s and at full size by 0.3
    // s.
    EXPECT_LT(StartBtn()->localScale.x, 0.5f);
    Advance(0.25);
    EXPECT_FLOAT_EQ(StartBtn()->localScale.x, 1);
    // The warm-up opened the game screen once and closed it; its instance stays for the game.
    EXPECT_EQ(gameScreenOpens, 1);
    ASSERT_NE(GameScreen(), nullptr);
    EXPECT_FALSE(GameScreen()->IsDialogShowing());
    EXPECT_EQ(journal.calls, std::vector<std::string>{"pools"});
    Advance(0.8);
    // The bar's parent is hidden by now, yet its width keeps moving: near the first width after
    // about 1.1 s, at full width three seconds later. The margin of 8 allows for the frame at
    // which the width is read.
    EXPECT_NEAR(Bar()->sizeDelta.x, LoadingDialog::BAR_FIRST_WIDTH, 8);
    EXPECT_FLOAT_EQ(Bar()->sizeDelta.y, LoadingDialog::BAR_HEIGHT);
    Advance(3);
    EXPECT_FLOAT_EQ(Bar()->sizeDelta.x, LoadingDialog::BAR_FULL_WIDTH);

    // Kept to show that the game takes over the very instance made by the warm-up instead of
    // building another.
    quorin::Dialog* screen = GameScreen();
    float clickBefore = LastPlay("click");
    // Both taps arrive before a frame has run. The Invoke further down then bypasses the button's
    // interactable state, so the screen itself must refuse a second start. The screen may be gone
    // by then, hence the null test.
    engine::Input::InjectTap(*StartBtn());
    engine::Input::InjectTap(*StartBtn());
    Frame();
    if (LoadingDialog* d = Loading())
        d->startBtn->onClick.Invoke();  // a tap that slips past the button's lock
    Advance(0.5);
    EXPECT_EQ(games, 1);
    EXPECT_NE(torqly::G::Get().tqCtrl->mission, 0);
    EXPECT_EQ(Loading(), nullptr);
    EXPECT_EQ(GameScreen(), screen);
    EXPECT_TRUE(screen->IsDialogShowing());
    EXPECT_GT(LastPlay("click"), clickBefore);
}

TEST_F(LoadingDialogTest, TheLevelButtonStartsTheFirstLevelNotYetWon) {
    PlayerData::countInfo().isGuideFinish = true;
    PlayerData::levelInfo().maxLevel = 7;
    Launch();
    Advance(0.05);
    ASSERT_NE(Loading(), nullptr);
    EXPECT_TRUE(StartBtn()->activeSelf());
    ASSERT_TRUE(LevelBtn()->activeSelf());
    EXPECT_EQ(Loading()->levelLabel->text, "Level 8");
    Advance(0.25);
    EXPECT_FLOAT_EQ(LevelBtn()->localScale.x, 1);
    engine::Input::InjectTap(*LevelBtn());
    engine::Input::InjectTap(*StartBtn());  // the first tap wins
    Advance(0.5);
    EXPECT_EQ(games, 1);
    EXPECT_EQ(Loading(), nullptr);
    ASSERT_NE(torqly::G::Get().tqCtrl, nullptr);
    EXPECT_EQ(torqly::G::Get().tqCtrl->mode, torqly::GameMode::Level);
    EXPECT_EQ(torqly::TQJourney::CurrentLevel(), 8);
    EXPECT_EQ(PlayerData::levelInfo().curLevel, 8);
}

TEST_F(LoadingDialogTest, ProgressPastTheCatalogueStartsTheJourneyAfresh) {
    PlayerData::countInfo().isGuideFinish = true;
    PlayerData::levelInfo().maxLevel = 1001;  // the packaged catalogue ends at 1000
    ASSERT_TRUE(PlayerData::levelInfo().Save());
    engine::LogCapture log;
    Launch();
    Advance(0.05);
    ASSERT_NE(Loading(), nullptr);
    EXPECT_EQ(Loading()->levelLabel->text, "Level 1");
    EXPECT_EQ(PlayerData::levelInfo().maxLevel, 0);
    EXPECT_TRUE(log.Contains("[PlayerDataInfo] [Load] error: key:PDI_LevelInfo, maxLevel 1001"));
    EXPECT_EQ(torqly::PlayerDataInfo::AsideKeys(engine::KeyValueStore::Default(), "PDI_LevelInfo").size(),
              1u);
}

TEST_F(LoadingDialogTest, TheSettingsButtonOpensTheSettingsFaceOverTheWaitingScreen) {
    // The settings screen is built from its asset by component type, so both the type and the file
    // must be there before the tap opens it.
    engine::ComponentRegistry::Register<torqly::SettingDialog>();
    CopyAsset("Dialog/SettingDialog.json");
    PlayerData::countInfo().isGuideFinish = true;
    Launch();
    Advance(0.3);
    engine::Input::InjectTap(*SettingBtn());
    Advance(0.5);
    auto* settings = quorin::DialogManager::GetDialog<torqly::SettingDialog>();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isFromStart());
    EXPECT_EQ(settings->title->text, "Setting");
    EXPECT_TRUE(settings->okBtn->node()->activeSelf());
    EXPECT_FALSE(settings->restartBtn->node()->activeSelf());
    engine::Input::InjectTap(*settings->okBtn->node());
    Advance(0.5);
    EXPECT_EQ(quorin::DialogManager::GetDialog("SettingDialog"), nullptr);
    // Closing the settings must neither start a game nor take down the loading screen beneath,
    // whose start button still has to work.
    EXPECT_EQ(games, 0);
    ASSERT_NE(Loading(), nullptr);
    engine::Input::InjectTap(*StartBtn());
    Advance(0.5);
    EXPECT_EQ(games, 1);
}

TEST_F(LoadingDialogTest, AGameThatCannotStartLeavesTheButtonForAnotherTry) {
    PlayerData::countInfo().isGuideFinish = true;
    Launch();
    Advance(0.3);
    // The catalogue goes only after the screen has finished its own check, so the failure falls in
    // the game entry and not in the loading.
    torqly::TQConfig::Clear();  // no catalogue: the game entry raises
    Loading()->startBtn->onClick.Invoke();
    Frame();
    EXPECT_TRUE(log.Contains("[LoadingDialog] the game cannot start"));
    ASSERT_NE(Loading(), nullptr);
    // A failed start has to undo both the started flag and the button lock. If either stayed, the
    // next tap would have no effect.
    EXPECT_FALSE(Loading()->isGameStarted());
    EXPECT_TRUE(Loading()->startBtn->interactable());
}

// The manifest server: "silent" accepts the request and never answers, "refused" is a closed port.
TEST_F(LoadingDialogTest, AManifestServerThatNeverAnswersHoldsTheFirstGameOnlyUntilTheRequestsGiveUp) {
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    testsupport::LoopbackServer silent;
    silent.server().Get("/torqlyapp/develop/screw_cfg.json",
                        [&](const httplib::Request&, httplib::Response&) {
                            std::unique_lock lock(m);
                            // Keeps the request open without an answer until the test releases it.
                            // The limit of 30 s stops the handler from waiting for good if the
                            // test ends early.
                            cv.wait_for(lock, std::chrono::seconds(30), [&] { return release; });
                        });
    silent.Start();
    std::string refusedUrl =
        "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/torqlyapp/develop/screw_cfg.json";

    constexpr double timeout = 0.2;  // per attempt, for a quick test
    struct Case {
        std::string url;
        double minSeconds, maxSeconds;
    };
    // The silent server must cost at least six attempts of 0.2 s, so 1.2 s, before the packaged
    // config is used. A refused connection fails at once and has no lower limit.
    for (const Case& c :
         {Case{silent.Url("/torqlyapp/develop/screw_cfg.json"), timeout * 6, 15}, Case{refusedUrl, 0, 4}}) {
        SCOPED_TRACE(c.url);
        torqly::ID::URL_CFG_ = c.url;
        Launch();
        EXPECT_DOUBLE_EQ(quorin::RequestKit::Default().timeout(), torqly::REQUEST_TIMEOUT);
        // Has to follow Launch, which sets the regular timeout checked just above and would
        // overwrite a value given earlier.
        quorin::RequestKit::Default().SetTimeout(timeout);
        auto start = std::chrono::steady_clock::now();
        auto elapsed = [&] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        // Real time counts here because the requests run against real sockets. The 20 s limit lies
        // above both allowed maxima, so a start that comes too late still fails the check below.
        while (games == 0 && elapsed() < 20)
            Frame();
        double seconds = elapsed();
        EXPECT_EQ(games, 1);
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);
        EXPECT_TRUE(log.Contains("[ResUpCheck] Use LocalBase Config"));
        scene().Clear();
        quorin::DialogManager::ResetForTests();
        torqly::G::Reset();
        // Drops the kit along with its shortened timeout, so the second case can again check that
        // Launch sets the regular one.
        quorin::RequestKit::ResetDefault();
        games = 0;
        log.Clear();
    }
    {
        // The flag changes under the mutex, so a handler that is just about to wait cannot miss
        // it. Waking the handlers and cancelling the client's requests come before Stop, which
        // would otherwise meet handlers still blocked.
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    engine::HttpClient::Default().CancelAll();
    silent.Stop();
}

}  // namespace
