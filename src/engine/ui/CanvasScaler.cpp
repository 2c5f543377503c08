/*
 * Derives pixels per canvas unit from the screen and a reference size, then gives it to the camera
 * and the resulting canvas size to the scene. Update repeats this only when an input differs from
 * the last one applied.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/Node.h"
#include "engine/PropertyArchive.h"
#include "engine/Scene.h"
#include "engine/render/Screen.h"
#include "engine/ui/Camera.h"

namespace engine {

float CanvasScaler::ScaleFor(PixelSize screen, Vector2 reference, float match) {
    // Sizes are kept positive so that the logarithms below stay finite.
    const float rw = reference.x > 0 ? reference.x : 1, rh = reference.y > 0 ? reference.y : 1;
    const float sw = static_cast<float>(std::max(1, screen.width)),
                sh = static_cast<float>(std::max(1, screen.height));
    // Blending logarithms averages ratios evenly: width ratio 2 and height ratio 1 at match 0.5
    // give 2^0.5, about 1.41.
    const float logWidth = std::log2(sw / rw), logHeight = std::log2(sh / rh);
    return std::exp2(Lerp(logWidth, logHeight, Clamp01(match)));
}

void CanvasScaler::Apply() {
    const PixelSize screen = Screen::size();
    const float scale = ScaleFor(screen, referenceResolution, matchWidthOrHeight);
    const Vector2 pixels{static_cast<float>(screen.width), static_cast<float>(screen.height)};
    Camera::main().Set(pixels, scale);
    // Falls back to the active scene when the node belongs to none.
    Scene* scene = node() && node()->scene() ? node()->scene() : Scene::Active();
    if (scene) scene->SetCanvasSize(pixels / scale);
    _applied = {screen, referenceResolution, matchWidthOrHeight, scale};
}

void CanvasScaler::Update() {
    if (!(_applied.screen == Screen::size()) || !(_applied.reference == referenceResolution) ||
        _applied.match != matchWidthOrHeight)
        Apply();
}

void CanvasScaler::Properties(PropertyArchive& a) {
    Component::Properties(a);
    a.Property("referenceResolution", referenceResolution);
    a.Property("matchWidthOrHeight", matchWidthOrHeight);
    if (a.reading()) matchWidthOrHeight = Clamp01(matchWidthOrHeight);
}

}  // namespace engine
