#pragma once
// The controller of one game: its seed, mode and per-game rule objects. Exactly one is current
// (G::Get().tqCtrl); the next game's entry disposes it and drops its own reference. Whoever still
// reads the old game (an end-of-game dialog closing, a screw still flying) holds a shared_ptr to the
// controller or to the piece it reads, which keeps that piece alive. The screw reserve and the
// analytics record are types of higher layers, made there through TQEnter's attachGameObjects hook.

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
    std::unique_ptr<TQScore> score;                // stays readable after Dispose (end-of-game dialogs)
    std::shared_ptr<TQPropScrewCache> screwCache;  // the game's set-aside screws (board layer)
    std::shared_ptr<TQAnalytics> ana;              // the game's analytics record (analytics layer)

    bool isEndless() const { return mode == GameMode::Endless; }
    // Releases the sequence and the process, and ends the score (it keeps its final values); dialog,
    // score, screwCache and ana stay readable.
    void Dispose();
};

}  // namespace torqly
