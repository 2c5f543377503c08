#pragma once
// The native bridge's class-wide face: vibration and the advertising id through the host's
// IPNative. Calls before Init are safe: pulses are dropped, and GetIDFA answers with an empty id.
// Main thread.

#include <functional>
#include <memory>
#include <string>

#include "platform/native/IPNative.h"

namespace platform {

class PNative {
public:
    // Once: makes the desktop implementation, initialises it and creates the node "PNative" that
    // survives scene changes. Later calls do nothing.
    static void Init();
    // As Init, with the given implementation (a phone host's, a test's).
    static void Init(std::unique_ptr<IPNative> native);
    static void ShakeSoft();
    static void ShakeRigid();
    static void GetIDFA(std::function<void(const std::string&)> onComplete);

    static IPNative* native();
    // Drops the implementation; for tests.
    static void ResetForTests();
};

}  // namespace platform
