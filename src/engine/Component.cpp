#include "engine/Component.h"

#include <nlohmann/json.hpp>

#include "engine/Node.h"

namespace engine {

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (_node) _node->RefreshComponent(this);
}

bool Component::isActiveAndEnabled() const {
    return _enabled && _awake && _node && _node->activeInHierarchy() && !isDestroying();
}

void Component::Load(const nlohmann::json& properties) {
    if (auto it = properties.find("enabled"); it != properties.end() && it->is_boolean()) _enabled = *it;
}

void Component::Save(nlohmann::json& properties) const {
    if (!_enabled) properties["enabled"] = false;
}

}  // namespace engine
