#pragma once
// The controller of one game: its seed, mode and per-game rule objects. Exactly one is current
// (G::Get().tqCtrl); the next game's entry disposes it. The game screen, the screw reserve and the
// analytics record belong to higher layers, which own them; the controller only points at them.

#include <cstdint>
#include <memory>

#include "rules/GameMode.h"
#include "rules/TQProcess.h"
#include "rules/TQScore.h"
#include "rules/TQSequenceBase.h"

namespace torqly {

class TQGameDialog;
class TQPropScrewCache;
class TQAnalytics;

class TQCtrl {
public:
    // An endless game.
    explicit TQCtrl(std::int32_t mission);
    // A level game; raises TQConfigNotFound for an unknown level or floor.
    TQCtrl(std::int32_t mission, std::int32_t levelId);
    TQCtrl(const TQCtrl&) = delete;
    TQCtrl& operator=(const TQCtrl&) = delete;

    std::int32_t mission;
    GameMode mode;
    TQGameDialog* dialog = nullptr;  // set by the game screen when it starts this game
    std::unique_ptr<TQSequenceBase> seq;
    std::unique_ptr<TQProcess> process;
    std::unique_ptr<TQScore> score;
    TQPropScrewCache* screwCache = nullptr;  // the game's set-aside screws (board layer)
    TQAnalytics* ana = nullptr;              // the game's analytics record (analytics layer)

    bool isEndless() const { return mode == GameMode::Endless; }
    // Releases the sequence, process and score; dialog, screwCache and ana stay readable.
    void Dispose();
};

}  // namespace torqly
