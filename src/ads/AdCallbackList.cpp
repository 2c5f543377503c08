/*
 * Runs a single step behind a catch-all: an empty step does nothing, and a throwing one is logged
 * instead of unwinding into the caller.
 */
#include "ads/AdCallbackList.h"

#include <exception>
#include <string>

#include "framework/util/Log.h"

namespace torqly {

void RunGuarded(const char* tag, const std::function<void()>& step) {
    if (!step) return;
    try {
        step();
    } catch (const std::exception& e) {
        quorin::Log::E(tag, std::string("a step failed: ") + e.what());
    } catch (...) {
        quorin::Log::E(tag, "a step failed");
    }
}

}  // namespace torqly
