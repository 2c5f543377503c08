#pragma once
// A headless game on the virtual clock: the real templates, atlas and packaged catalogues, player
// records in a temporary store, the game installed as the app installs it, and helpers to reach
// the board's parts, tap screws and capture game events.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "board/GameArea.h"
#include "board/GameAreaFloor.h"
#include "board/ScrewCacheArea.h"
#include "board/ScrewToolBox.h"
#include "board/TQAnalytics.h"
#include "board/TQBoard.h"
#include "board/TQ_GlassItem.h"
#include "board/TQ_ScrewItem.h"
#include "board/ToolBoxsArea.h"
#include "board/TopScore.h"
#include "rules/TQCtrl.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace boardtest {

class BoardFixture : public testsupport::EngineFixture {
protected:
    BoardFixture();
    ~BoardFixture() override;

    // Installs the game (seed for the clock step), marks the tutorial done and starts an endless game.
    void StartEndless(int seed = 7);
    // The level test's game (level 1 unless named).
    void StartLevel(int levelId = 1);
    // A level game of the journey, as the loading screen's level button starts it.
    void StartJourney(int level = 1);
    // A first launch: the tutorial is not finished, so the game opens with the tutorial over it.
    void StartFirstGame(int seed = 7);

    torqly::TQCtrl& ctrl();
    torqly::GameArea& area() { return *torqly::TQBoard::gameArea(); }
    torqly::ToolBoxsArea& boxes() { return *torqly::TQBoard::toolBoxsArea(); }
    torqly::ScrewCacheArea& cache() { return *torqly::TQBoard::screwCacheArea(); }
    int score();

    // Live screws that are free to leave (not grey, not covered), in board order.
    std::vector<torqly::TQ_ScrewItem*> FreeScrews();
    // A free screw no box takes, recoloured to `color` (the test decides where it goes).
    torqly::TQ_ScrewItem* FreeScrew(int color);
    // A colour no box of the row has.
    int UnboxedColor(int avoid = -1);
    // Taps through the pointer path and runs a frame.
    void Tap(torqly::TQ_ScrewItem* screw);
    // Sends n free screws to the cache row (recoloured so no box takes them).
    void FillCache(int n, int color = -1);

    // Rewarded ads for the rescue flows: always ready, the reward paid at once.
    void AdsReady();
    bool DialogShowing(const char* name);
    bool DialogOpened(const char* name);
    void TapDialogButton(const char* dialog, const char* path);

    struct Event {
        std::string name;
        torqly::TQAnalytics::Params params;
        int Get(const std::string& key) const;
    };
    std::vector<Event> events;
    // Game events go to `events` instead of the analytics dispatch.
    void CaptureEvents();
    int CountEvents(const std::string& name) const;
    const Event* LastEvent(const std::string& name) const;

private:
    testsupport::TempDir _data;
};

}  // namespace boardtest
