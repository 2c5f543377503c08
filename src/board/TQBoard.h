#pragma once
// The links between the board's components and the screen that holds them, class-wide because
// every piece of a game reaches the others (a screw asks the board, the boxes and the cache row).
// The game screen registers its parts when it binds and starts a game; the start-up code installs
// the services of higher layers (rewarded ads, toasts). Main thread only; reset by tests.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ads/ADFrom.h"
#include "engine/Object.h"

namespace torqly {

class GameArea;
class ScrewCacheArea;
class TQAnalytics;
class TQCtrl;
class TQPropScrewCache;
class TQScore;
class ToolBoxsArea;
class TopScore;

class TQBoard {
public:
    // Services of higher layers. Unset members act as "not available".
    struct Services {
        std::function<bool()> canShowRewardAd;
        // Shows a rewarded ad for the placement; onReward runs once the watched ad closes.
        std::function<void(ADFrom placement, std::function<void()> onReward)> showRewardAd;
        std::function<void(std::string_view text, float seconds)> toast;
        // The tutorial dialog is showing: boxes then keep their full state and advance its steps.
        std::function<bool()> isGuideRunning;
        // A screw has arrived in a box while the tutorial runs.
        std::function<void()> guideStep2;
    };
    static Services& services();

    // Parts of the current game screen (absent until one binds).
    static GameArea* gameArea();
    static ToolBoxsArea* toolBoxsArea();
    static ScrewCacheArea* screwCacheArea();
    static TopScore* topScore();
    static void SetParts(GameArea* gameArea, ToolBoxsArea* toolBoxsArea, ScrewCacheArea* screwCacheArea,
                         TopScore* topScore);

    // The hammer prop is armed: screws ignore taps.
    static bool isInPropHammer;

    // Moves on at every game start (the generation of game()).
    static std::uint32_t gameSerial();
    // Starts the next game: every Ref taken to game() tests false from now on.
    static void NextGame();
    // Stands for the current game: a step that keeps a Ref to it (an ad reward, a dialog's result)
    // finds it gone once the next game has started, and acts on nothing.
    static const engine::Object* game();

    // The current controller and its per-game objects; nullptr when there is no game (or it was disposed).
    static TQCtrl* ctrl();
    static TQScore* score();
    static TQPropScrewCache* screwCache();
    static TQAnalytics* ana();
    static bool isEndless();

    static bool IsGuideRunning();
    static void Toast(std::string_view text, float seconds);
    // Plays a sound by name through AudioManager.
    static void Play(std::string_view sound);

    static void Reset();
};

}  // namespace torqly
