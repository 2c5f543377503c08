#pragma once
// The ears of the scene. Sound is heard while at least one AudioListener is active and enabled;
// disabling the listener (SetEnabled(false)) silences every source at once and enabling it brings
// them back. Sources keep playing on their clocks meanwhile. With no listener, nothing is heard.

#include "engine/ComponentRegistry.h"

namespace engine {

class AudioListener final : public Component {
    TORQLY_COMPONENT(AudioListener)
public:
    ~AudioListener() override;

    // Some listener is active and enabled.
    static bool audible();

    void OnEnable() override;
    void OnDisable() override;

private:
    bool _registered = false;
};

}  // namespace engine
