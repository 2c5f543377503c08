#include "engine/Component.h"

#include "engine/Node.h"
#include "engine/PropertyArchive.h"
#include "engine/Scene.h"

namespace engine {

Component::~Component() {
    ++_deleted;
    Scene::HierarchyChanged();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    Scene::HierarchyChanged();
    if (_node) _node->RefreshComponent(this);
}

bool Component::isActiveAndEnabled() const {
    return _enabled && _awake && _node && _node->activeInHierarchy() && !isDestroying();
}

void Component::Properties(PropertyArchive& archive) {
    // The archive works on the field itself, so loading bypasses SetEnabled and its refresh of the
    // node.
    archive.OptionalProperty("enabled", _enabled, true);
}

void Component::Load(const nlohmann::json& properties) {
    Scene::HierarchyChanged();  // may set the enabled flag
    PropertyArchive archive = PropertyArchive::Reading(properties);
    Properties(archive);
}

void Component::Save(nlohmann::json& properties) const {
    // A writing archive only reads the fields, so the one description serves a const component too.
    PropertyArchive archive = PropertyArchive::Writing(properties);
    const_cast<Component*>(this)->Properties(archive);
}

}  // namespace engine
