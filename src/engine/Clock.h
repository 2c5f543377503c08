#pragma once
// Where the frame loop gets its time: the wall clock in the app, a virtual clock in tests and
// headless runs (each frame then lasts exactly what the caller says).

#include <chrono>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() = 0;                  // seconds since the clock began
    virtual void SleepUntil(double time) = 0;  // paces frames without a busy loop
};

class RealClock final : public Clock {
public:
    double Now() override;
    void SleepUntil(double time) override;

private:
    std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
};

class VirtualClock final : public Clock {
public:
    double Now() override { return _now; }
    void SleepUntil(double time) override {
        if (time > _now) _now = time;
    }
    void Advance(double seconds) { _now += seconds; }

private:
    double _now = 0;
};

}  // namespace engine
