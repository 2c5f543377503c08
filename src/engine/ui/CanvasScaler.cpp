#include "engine/ui/CanvasScaler.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/render/Screen.h"
#include "engine/ui/Camera.h"

namespace engine {

float CanvasScaler::ScaleFor(PixelSize screen, Vector2 reference, float match) {
    const float rw = reference.x > 0 ? reference.x : 1, rh = reference.y > 0 ? reference.y : 1;
    const float sw = static_cast<float>(std::max(1, screen.width)),
                sh = static_cast<float>(std::max(1, screen.height));
    const float logWidth = std::log2(sw / rw), logHeight = std::log2(sh / rh);
    return std::exp2(Lerp(logWidth, logHeight, Clamp01(match)));
}

void CanvasScaler::Apply() {
    const PixelSize screen = Screen::size();
    const float scale = ScaleFor(screen, referenceResolution, matchWidthOrHeight);
    const Vector2 pixels{static_cast<float>(screen.width), static_cast<float>(screen.height)};
    Camera::main().Set(pixels, scale);
    Scene* scene = node() && node()->scene() ? node()->scene() : Scene::Active();
    if (scene) scene->SetCanvasSize(pixels / scale);
    _applied = {screen, referenceResolution, matchWidthOrHeight, scale};
}

void CanvasScaler::Update() {
    if (!(_applied.screen == Screen::size()) || !(_applied.reference == referenceResolution) ||
        _applied.match != matchWidthOrHeight)
        Apply();
}

void CanvasScaler::Load(const nlohmann::json& p) {
    Component::Load(p);
    if (auto it = p.find("referenceResolution");
        it != p.end() && it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number())
        referenceResolution = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    matchWidthOrHeight = Clamp01(p.value("matchWidthOrHeight", matchWidthOrHeight));
}

void CanvasScaler::Save(nlohmann::json& p) const {
    Component::Save(p);
    p["referenceResolution"] = {referenceResolution.x, referenceResolution.y};
    p["matchWidthOrHeight"] = matchWidthOrHeight;
}

}  // namespace engine
