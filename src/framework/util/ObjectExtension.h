#pragma once
// Safe operations on engine objects (nodes and components): clone, rename, delayed destroy, keep
// across scene loads; and the safe cast As<T>. Absent objects (nullptr, or a destroyed object's
// Ref) are passed through untouched.

#include <concepts>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/Node.h"

namespace quorin {

class ObjectExtension {
public:
    // An independent copy of the node's tree as a new root of the active scene; nullptr for an absent
    // node (or when there is no active scene).
    static engine::Node* Instantiate(const engine::Node* obj);
    // Clones the component's node and returns the matching component of the copy.
    template <std::derived_from<engine::Component> T>
    static T* Instantiate(const T* obj) {
        if (!obj || !obj->node()) return nullptr;
        std::vector<T*> originals = obj->node()->template GetComponents<T>();
        std::size_t index = 0;
        while (index < originals.size() && originals[index] != obj)
            ++index;
        engine::Node* copy = Instantiate(obj->node());
        if (!copy) return nullptr;
        std::vector<T*> copies = copy->template GetComponents<T>();
        return index < copies.size() ? copies[index] : nullptr;
    }

    // Sets the node's name (a component names its node); returns obj.
    static engine::Node* Name(engine::Node* obj, std::string name);
    template <std::derived_from<engine::Component> T>
    static T* Name(T* obj, std::string name) {
        if (obj && obj->node()) obj->node()->name = std::move(name);
        return obj;
    }

    // Destroys the node or component after defaultDelay seconds of game time (at the end of that
    // frame); 0 or less: at the end of this frame. Nothing happens if it is gone by then.
    static void Destroy(engine::Object* obj, float defaultDelay = 0);

    // The object's tree (its top node) survives scene loads; returns obj.
    static engine::Node* KeepOnSceneLoad(engine::Node* obj);
    template <std::derived_from<engine::Component> T>
    static T* KeepOnSceneLoad(T* obj) {
        if (obj) KeepOnSceneLoad(obj->node());
        return obj;
    }
};

// value as a T, or nullptr when it is not one.
template <class T, class U>
T* As(U* value) {
    if constexpr (std::is_convertible_v<U*, T*>) {
        return value;
    } else if constexpr (std::is_polymorphic_v<U>) {
        return dynamic_cast<T*>(value);
    } else {
        return nullptr;
    }
}
template <class T, class U>
std::shared_ptr<T> As(const std::shared_ptr<U>& value) {
    if constexpr (std::is_convertible_v<U*, T*>) {
        return value;
    } else if constexpr (std::is_polymorphic_v<U>) {
        return std::dynamic_pointer_cast<T>(value);
    } else {
        return nullptr;
    }
}

}  // namespace quorin
