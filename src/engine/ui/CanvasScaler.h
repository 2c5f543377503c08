#pragma once
// Scales the UI with the screen: from the screen's pixel size and a reference resolution it sets
// the UI camera (screen pixels, pixels per canvas unit) and the scene's canvas size, so root
// canvases stretch over the screen in canvas units. Width and height are matched in log space:
// match 0 keeps the reference width on screen, 1 the reference height, values between blend.
// Re-applies whenever the screen size or a setting changes. One scaler serves the whole scene
// (there is one UI camera); put it on the root canvas.
//
// Template properties: "referenceResolution" ([w, h]), "matchWidthOrHeight" (0..1).

#include "core/Math.h"
#include "engine/ComponentRegistry.h"
#include "engine/render/Renderer.h"

namespace engine {

class CanvasScaler : public Component {
    TORQLY_COMPONENT(CanvasScaler)
public:
    Vector2 referenceResolution{720, 1280};  // canvas units; non-positive values count as 1
    float matchWidthOrHeight = 0;            // 0 = width, 1 = height

    // Pixels per canvas unit for this screen.
    static float ScaleFor(PixelSize screen, Vector2 reference, float match);
    // Sets the camera and the canvas size from Screen::size() now.
    void Apply();
    float scaleFactor() const { return _applied.scale; }

    void Awake() override { Apply(); }
    void OnEnable() override { Apply(); }
    void Update() override;

    void Properties(PropertyArchive& archive) override;

private:
    struct Applied {
        PixelSize screen;
        Vector2 reference;
        float match = -1;
        float scale = 1;
    };
    Applied _applied;
};

}  // namespace engine
