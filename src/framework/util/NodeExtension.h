#pragma once
// Conveniences on scene nodes: layers, get-or-add and remove of components, canvas sorting.
// Every call does nothing on an absent node (a destroyed node reaches here as nullptr through its
// Ref), except GetOrAddComponent, which has to return something and raises instead.

#include <string_view>
#include <type_traits>

#include "engine/Node.h"
#include "framework/util/NullReferenceError.h"

namespace quorin {

class NodeExtension {
public:
    // Sets the layer number; one outside 0..31 leaves the layer as it is and logs a warning.
    // Both forms return node.
    static engine::Node* Layer(engine::Node* node, int layer);
    // Sets the layer named layerName; an unknown name leaves the layer as it is and logs a warning.
    static engine::Node* Layer(engine::Node* node, std::string_view layerName);

    // The node's T, added when missing. Throws NullReferenceError for an absent node.
    template <class T>
    static T* GetOrAddComponent(engine::Node* node) {
        static_assert(std::is_base_of_v<engine::Component, T>);
        if (!node) throw NullReferenceError("Null object can not get component!");
        if (T* existing = node->GetComponent<T>()) return existing;
        return node->AddComponent<T>();
    }

    // When the node has a T, destroys the node carrying it (the whole node, at frame end).
    template <class T>
    static void RemoveComponent(engine::Node* node) {
        if (!node) return;
        if (T* component = node->GetComponent<T>()) engine::Node::Destroy(component->node());
    }

    // Gives the node a canvas of its own (adding one when missing) sorted by (name, order).
    static void ChangeCanvasSorting(engine::Node* node, std::string_view name, int order);
    // Turns off the override sorting of the node's canvas, if it has one.
    static void ChangeCanvasUnsorting(engine::Node* node);
};

}  // namespace quorin
