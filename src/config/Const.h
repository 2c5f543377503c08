#pragma once
// Build flags: this is a release build that takes the phone branch wherever code asks.

namespace torqly {

struct Const {
    static constexpr bool isDebug = false;
    static constexpr bool IsEditor = false;
    static constexpr bool IsiOS = false;
    static constexpr bool IsAndroid = true;
};

}  // namespace torqly
