#pragma once
// The few node operations the pool and singleton templates need, kept out of line so that their
// headers (included across the framework) do without the engine's Node definition.

#include <memory>
#include <string>

#include "engine/Component.h"

namespace quorin {

// Puts the component on a new root node of the active scene, named `name`; returns the component.
engine::Component* AttachToNewNode(std::string name, std::unique_ptr<engine::Component> component);

template <class T>
T* AddToNewNode(std::string name) {
    auto owned = std::make_unique<T>();
    T* raw = owned.get();
    AttachToNewNode(std::move(name), std::move(owned));
    return raw;
}

// The component's node survives scene changes (Node::dontDestroyOnLoad).
void KeepAcrossScenes(engine::Component& component);
// Node::Destroy of the component's node, when it has one.
void DestroyNodeOf(engine::Component& component);

}  // namespace quorin
