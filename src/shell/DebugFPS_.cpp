/*
 * Averages the frame rate over a window and writes it to a label created on first need. Tick does
 * nothing unless showFps is set, and Start clears that flag before disabling and destroying the
 * component.
 */
#include "shell/DebugFPS_.h"

#include <cstdio>

#include "engine/Node.h"
#include "engine/Time.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Text.h"

namespace torqly {

void DebugFPS_::Start() {
    showFps = false;
    SetEnabled(false);
    engine::Node::Destroy(this);
}

void DebugFPS_::Update() {
    Tick(engine::Time::unscaledDeltaTime());
}

void DebugFPS_::Tick(float dt) {
    if (!showFps) return;
    ++_frameCount;
    _timePassed += dt;
    // Divides by the time really passed, not the nominal window. At 0.016 s per frame, 12 frames
    // give 0.192, and the 13th gives 0.208 and closes the window: 13 / 0.208 = 62.5.
    if (_timePassed > _fpsMeasuringDelta) {
        _FPS = static_cast<float>(_frameCount) / _timePassed;
        _frameCount = 0;
        _timePassed = 0;
    }
    // Runs each frame, so the label shows 0.0 until the first window closes and the last full
    // window's rate after that.
    ShowLabel();
}

void DebugFPS_::ShowLabel() {
    if (!node()) return;
    if (!_label) {
        engine::Node* n = engine::Node::Create("FPS", node());
        n->sizeDelta = {200, 200};
        n->pivot = {0, 1};
        auto* text = n->AddComponent<engine::Text>();
        text->raycastTarget = false;
        _label = text;
    }
    engine::Text* text = _label.get();
    text->fontSize = bb.fontSize;
    text->color = bb.color;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(_FPS));
    text->text = buffer;
    // 10 % of the screen width from the left edge, 20 pixels below the top edge.
    const engine::Camera& cam = engine::Camera::main();
    text->node()->SetPosition(cam.ScreenToWorldPoint({cam.screenSize().x * 0.1f, 20}));
}

}  // namespace torqly
