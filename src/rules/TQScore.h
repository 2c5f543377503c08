#pragma once
// One game's score: screws put into boxes less than COMBO_GAP apart form a combo whose level sets
// their points; a screw sent to the cache row breaks it; a completed box adds SCORE_BOX. The score
// display refreshes itself (TopScore::OnScoreChange on the board).

#include <cstdint>
#include <functional>

#include "engine/BlockPool.h"

namespace torqly {

class TQScore : public engine::PoolAllocated {
public:
    using Clock = std::function<float()>;  // game time in scaled seconds

    // Uses the class-wide game clock (see SetGameClock).
    TQScore();
    explicit TQScore(Clock clock);

    std::int32_t totalScore = 0;

    std::int32_t combo() const { return _combo; }
    // Scores a screw put into a box; returns the combo level used, 1 to 11.
    std::int32_t OnScrewInBox();
    void OnScrewInCache() { _combo = 0; }
    void OnBoxFull();
    void Dispose() {}

    // The game clock new scores read. Until one is set, seconds of a steady clock since first use.
    static void SetGameClock(Clock clock);
    static float GameTime();
    // Back to the launch state; for tests.
    static void ResetServices();

private:
    Clock _clock;
    std::int32_t _combo = 0;
    float _lastScrewInBoxTime = 0;
};

}  // namespace torqly
