#pragma once
// The host device's services the engine does not offer: vibration and the advertising id. One
// implementation per host; a phone port adds one class.

#include <functional>
#include <string>

namespace platform {

class IPNative {
public:
    virtual ~IPNative() = default;
    virtual void Init() = 0;
    // A short, light vibration pulse.
    virtual void ShakeSoft() = 0;
    // A stronger vibration pulse.
    virtual void ShakeRigid() = 0;
    // Hands the device's advertising id (possibly empty) to onComplete, when given.
    virtual void GetIDFA(std::function<void(const std::string&)> onComplete) = 0;
};

}  // namespace platform
