/*
 * AttachToNewNode moves ownership of the component into the node it creates, leaving callers a
 * non-owning pointer; KeepAcrossScenes ignores a component without a node.
 */
#include "framework/pool/NodeOps.h"

#include "engine/Node.h"

namespace quorin {

engine::Component* AttachToNewNode(std::string name, std::unique_ptr<engine::Component> component) {
    return engine::Node::Create(std::move(name))->AddComponentOwned(std::move(component));
}

void KeepAcrossScenes(engine::Component& component) {
    if (engine::Node* node = component.node()) node->dontDestroyOnLoad = true;
}

void DestroyNodeOf(engine::Component& component) {
    engine::Node::Destroy(component.node());
}

}  // namespace quorin
