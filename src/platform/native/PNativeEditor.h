#pragma once
// The desktop's native bridge: a vibration pulse becomes a rumble of the first game controller
// SDL finds, else a debug log line; the advertising id is "0000".

#include "platform/native/IPNative.h"

namespace platform {

class PNativeEditor final : public IPNative {
public:
    static constexpr const char* DEVICE_ID = "0000";

    ~PNativeEditor() override;

    void Init() override;
    void ShakeSoft() override;
    void ShakeRigid() override;
    void GetIDFA(std::function<void(const std::string&)> onComplete) override;

    // Pulses asked for so far (soft and rigid).
    int pulses() const { return _pulses; }
    // Debug lines for pulses without a controller; off unless asked for.
    static inline bool debugLog = false;

private:
    void Pulse(const char* kind, unsigned short low, unsigned short high, unsigned int ms);

    void* _controller = nullptr;  // SDL_GameController, opened on Init when one is attached
    bool _subsystem = false;
    int _pulses = 0;
};

}  // namespace platform
