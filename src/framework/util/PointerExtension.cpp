#include "framework/util/PointerExtension.h"

#include <vector>

#include "engine/Application.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"

namespace quorin {

bool PointerExtension::IsPointerOverUIObject(engine::Vector2 inputPosition, const engine::Node* uiObject) {
    std::vector<engine::RaycastResult> hits = engine::EventSystem::RaycastAll(inputPosition);
    if (!uiObject) return !hits.empty();
    for (const auto& hit : hits)
        if (hit.node.get() == uiObject) return true;
    return false;
}

bool PointerExtension::IsPointerOverUIObject() {
    if (!engine::Input::GetMouseButton(0) && engine::Input::touchCount() == 0) return false;
    engine::RuntimePlatform platform = engine::Application::platform();
    if (platform == engine::RuntimePlatform::Android || platform == engine::RuntimePlatform::IPhonePlayer) {
        if (engine::Input::touchCount() == 0) return false;
        return IsPointerOverUIObject(engine::Input::GetTouch(0).position);
    }
    return engine::EventSystem::IsPointerOverGameObject();
}

}  // namespace quorin
