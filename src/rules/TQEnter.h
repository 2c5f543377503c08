#pragma once
// The single place where a game begins. It reads and counts on the player's record (PlayerData)
// itself; its calls into higher layers (pools, ads, dialogs, analytics) go through one set of
// hooks that the start-up code installs once.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace torqly {

class TQCtrl;

class TQEnter {
public:
    struct Hooks {
        // TQItemPools.Init: makes sure the board's item pools exist.
        std::function<void()> initItemPools;
        // ADMgr.IsCanShowAD(Interstitial).
        std::function<bool()> canShowInterstitial;
        // ADMgr.ShowAD(Interstitial, no listener, ADFrom.Interstitial); the game start does not wait.
        std::function<void()> showInterstitial;
        // Milliseconds since the device started, wrapped to signed 32 bits. Preset to the steady clock.
        std::function<std::int32_t()> tickCount = DeviceTickCount;
        // Gives a new controller its screw reserve and analytics record (owned by their layers).
        std::function<void(TQCtrl&)> attachGameObjects;
        // DialogManager.Open(TQGameDialog) and StartGame on it; the screen sets ctrl.dialog.
        std::function<void(TQCtrl&)> openGameScreen;
        // DialogManager.Open(GuideDialog).
        std::function<void()> openGuide;
        // TQAnalytics.LogGameStart on the controller's record.
        std::function<void(TQCtrl&)> logGameStart;

        // Names of the members left empty.
        std::vector<std::string> Missing() const;
    };

    // Installs the hooks; raises std::invalid_argument naming any empty member.
    static void SetHooks(Hooks hooks);
    static bool HasHooks();
    // Drops the hooks; for tests.
    static void ResetHooks();

    // Starts the next endless game (see the step order in the source).
    static void StartNextGame();
    // Starts level 1 with a seed from the clock (the level test).
    static void Test();
    // Test() on another level.
    static void TestLevel(std::int32_t levelId);
    // Starts a level game of the journey (TQJourney): the steps of StartNextGame up to the counts (every
    // game started counts), then a seed from the clock, the level's controller, the game screen and the
    // start event; never the tutorial. Raises TQConfigNotFound for a level the catalogue lacks.
    static void StartLevel(std::int32_t levelId);

    // TQItemPools.Init through the hooks, for a warm-up before the first game; nothing before SetHooks.
    static void InitItemPools();
    // Interstitial pacing: start number after which an interstitial is tried.
    static constexpr std::int32_t AD_GAME_GAP = 5;

    static std::int32_t DeviceTickCount();
};

}  // namespace torqly
