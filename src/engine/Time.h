#pragma once
// Game time as the frame loop advances it: scaled time, frame delta, real time, frame count.
// Class-wide, like the engine clock it models; the loop is its only writer.

namespace engine {

class Time {
public:
    static float time() { return static_cast<float>(_state().time); }  // scaled s since start
    static double timeAsDouble() { return _state().time; }
    static float deltaTime() { return _state().inFixedStep ? fixedDeltaTime() : _state().deltaTime; }
    static float unscaledDeltaTime() { return _state().unscaledDeltaTime; }
    static float unscaledTime() { return static_cast<float>(_state().unscaledTime); }
    static double unscaledTimeAsDouble() { return _state().unscaledTime; }
    static double realtimeSinceStartup() { return _state().realtime; }  // s, wall clock
    static float timeScale() { return _state().timeScale; }
    static void SetTimeScale(float scale) { _state().timeScale = scale < 0 ? 0 : scale; }
    static int frameCount() { return _state().frameCount; }
    static float fixedDeltaTime() { return _state().fixedDeltaTime; }  // 0.02 s
    static float fixedTime() { return static_cast<float>(_state().fixedTime); }
    // Frames beyond this long are clamped so a stall does not explode the fixed steps.
    static constexpr float maximumDeltaTime = 0.3333333f;

    // Loop side.
    static void BeginFrame(double unscaledDelta, double realtime);
    static void BeginFixedStep();
    static void EndFixedStep();
    static void Reset();

private:
    struct State {
        double time = 0, unscaledTime = 0, realtime = 0, fixedTime = 0;
        float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1, fixedDeltaTime = 0.02f;
        int frameCount = 0;
        bool inFixedStep = false;
    };
    static State& _state() {
        static State state;
        return state;
    }
};

}  // namespace engine
