#include "rules/TQScore.h"

#include <algorithm>
#include <chrono>

#include "rules/TQConst.h"

namespace torqly {

namespace {

struct Services {
    TQScore::Clock clock;
};

Services& GetServices() {
    static Services services;
    return services;
}

float SteadySeconds() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

TQScore::TQScore() : _clock([] { return GameTime(); }) {}
// An empty function would throw when called, so GameTime takes its place. The lambda looks up the
// shared clock on each call, so SetGameClock also reaches scores that already exist.
TQScore::TQScore(Clock clock) : _clock(clock ? std::move(clock) : Clock([] { return GameTime(); })) {}

std::int32_t TQScore::OnScrewInBox() {
    float now = _clock();
    // After a screw sent to the cache row _combo is 0, so the next boxed screw gets level 1 on
    // either branch.
    if (now - _lastScrewInBoxTime < TQConst::COMBO_GAP)
        ++_combo;
    else
        _combo = 1;
    _lastScrewInBoxTime = now;
    // Only the level is capped at the last table entry; _combo itself keeps counting.
    std::int32_t level =
        std::min<std::int32_t>(_combo, static_cast<std::int32_t>(TQConst::SCORE_COMBO.size()) - 1);
    totalScore += TQConst::SCORE_COMBO[static_cast<std::size_t>(level)];
    return level;
}

void TQScore::OnBoxFull() {
    totalScore += TQConst::SCORE_BOX;
}

void TQScore::SetGameClock(Clock clock) {
    GetServices().clock = std::move(clock);
}

float TQScore::GameTime() {
    const auto& clock = GetServices().clock;
    return clock ? clock() : SteadySeconds();
}

void TQScore::ResetServices() {
    GetServices() = Services{};
}

}  // namespace torqly
