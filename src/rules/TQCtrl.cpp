#include "rules/TQCtrl.h"

#include "rules/TQSequenceEndless.h"
#include "rules/TQSequenceLevel.h"

namespace torqly {

TQCtrl::TQCtrl(std::int32_t mission_) : mission(mission_), mode(GameMode::Endless) {
    seq = std::make_unique<TQSequenceEndless>(mission);
    process = std::make_unique<TQProcess>();
    score = std::make_unique<TQScore>();
}

TQCtrl::TQCtrl(std::int32_t mission_, std::int32_t levelId) : mission(mission_), mode(GameMode::Level) {
    seq = std::make_unique<TQSequenceLevel>(mission, levelId);
    process = std::make_unique<TQProcess>();
    score = std::make_unique<TQScore>();
}

void TQCtrl::Dispose() {
    if (seq) seq->Dispose();
    seq.reset();
    if (process) process->Dispose();
    process.reset();
    // The score is ended but kept: the game-over dialog may still show it after the next game began.
    if (score) score->Dispose();
}

}  // namespace torqly
