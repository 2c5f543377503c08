/*
 * Advances the single shared clock state, once per frame and once per fixed step.
 */
#include "engine/Time.h"

#include <algorithm>

namespace engine {

void Time::BeginFrame(double unscaledDelta, double realtime) {
    State& s = _state();
    // A 2 s stall counts as about 0.333 s, or 0.167 s scaled at timeScale 0.5; a negative delta
    // becomes 0.
    float dt = std::clamp(static_cast<float>(unscaledDelta), 0.0f, maximumDeltaTime);
    s.unscaledDeltaTime = dt;
    s.deltaTime = dt * s.timeScale;
    s.unscaledTime += dt;
    s.time += s.deltaTime;
    s.realtime = realtime;
    ++s.frameCount;
}

void Time::BeginFixedStep() {
    State& s = _state();
    s.inFixedStep = true;
    s.fixedTime += s.fixedDeltaTime;
}

void Time::EndFixedStep() {
    _state().inFixedStep = false;
}

void Time::Reset() {
    _state() = State{};
}

}  // namespace engine
