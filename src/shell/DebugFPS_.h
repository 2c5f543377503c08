#pragma once
// A frame-rate overlay for development. Release builds never show it: when it starts it switches
// itself off and removes itself from its node. While showFps is set, it measures the frame rate
// over windows of 0.2 s and shows it with one decimal in a label near the top-left corner.

#include "core/Math.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace engine {
class Text;
}

namespace torqly {

class DebugFPS_ final : public engine::Component {
    TORQLY_COMPONENT(DebugFPS_)
public:
    // The label's look.
    struct LabelStyle {
        float fontSize = 32;  // canvas units
        engine::Color color = engine::Color::white();
    };

    bool showFps = false;
    float _fpsMeasuringDelta = 0.2f;  // seconds
    float _timePassed = 0;            // seconds
    int _frameCount = 0;
    float _FPS = 0;
    LabelStyle bb;

    void Start() override;
    void Update() override;
    // One frame of dt seconds: counts it and, once a window is full, updates _FPS and the label.
    void Tick(float dt);

private:
    void ShowLabel();

    engine::Ref<engine::Text> _label;
};

}  // namespace torqly
