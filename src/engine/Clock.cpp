/*
 * Measures seconds on the steady clock, which changes to the system time cannot move, and sleeps
 * until a given time.
 */
#include "engine/Clock.h"

#include <thread>

namespace engine {

double RealClock::Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
}

void RealClock::SleepUntil(double time) {
    double wait = time - Now();
    // A frame that is already late continues at once.
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

}  // namespace engine
