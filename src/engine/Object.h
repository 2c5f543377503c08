#pragma once
// Base of everything that lives in the scene (nodes, components) and the weak handle to it.
//
// An Object is owned by exactly one owner (the scene owns roots, a node owns its children and
// components). Everyone else keeps a Ref<T>, which tests false once the target is destroyed, or
// once the object has started a new use (a pooled item returned to its pool): see InvalidateRefs.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/BlockPool.h"

namespace engine {

class Object;

// What an owner keeps its objects in (a node's children and components, the scene's roots): the
// list's storage comes from the BlockPool as the objects' own memory does.
template <class T>
using OwnedList = std::vector<std::unique_ptr<T>, BlockPoolAllocator<std::unique_ptr<T>>>;

// The part of an object that outlives it: Refs watch it to learn when the object is gone, or when
// the use they were taken in has ended (the generation moved on).
struct ObjectLife {
    Object* object;
    std::uint32_t generation = 0;
};

// Nodes and components come from the BlockPool: building and destroying the same tree again (a
// dialog at each game end) reuses the memory the last one freed.
class Object : public PoolAllocated {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique for the process, never reused; positive for live objects.
    std::int64_t GetInstanceID() const { return _instanceId; }

    // True between Destroy() and the end of the frame that deletes it.
    bool isDestroying() const { return _destroying; }

    const std::shared_ptr<ObjectLife>& life() const { return _life; }

    // Ends the current use: every Ref taken so far tests false from now on, exactly as after
    // destruction, while the object lives on; Refs taken afterwards see it. Pools call it when an
    // item comes back, so a delayed step of the item's last use finds nothing to act on.
    void InvalidateRefs() { ++_life->generation; }

protected:
    void MarkDestroying() { _destroying = true; }

private:
    friend class Scene;
    std::int64_t _instanceId;
    bool _destroying = false;
    std::shared_ptr<ObjectLife> _life;
};

// Weak handle: tests false once its target has been destroyed (at the end of the frame of Destroy)
// or has ended the use the Ref was taken in (InvalidateRefs: a pooled item back in its pool).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _ptr(target) {
        if (target) {
            const auto& life = static_cast<const Object*>(target)->life();
            _life = life;
            _generation = life->generation;
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const {
        auto life = _life.lock();
        return life && life->object && life->generation == _generation ? _ptr : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        _ptr = nullptr;
        _life.reset();
    }

private:
    T* _ptr = nullptr;
    std::weak_ptr<ObjectLife> _life;
    std::uint32_t _generation = 0;
};

// The object as one use of it saw it: null once the object has started another use. Unlike a Ref
// it does not watch destruction, so it is only for steps that cannot outlive the object's memory: a
// tween whose target is the object, its node or a node under it (those die with the node), a member.
// Small and trivially copyable, so a callback holding it fits std::function's small buffer without
// a heap block; `tag` is a small value of the callback's own (a stage, a slot) that fits beside it.
template <class T>
struct UseRef {
    T* object = nullptr;
    std::uint32_t generation = 0;
    std::uint32_t tag = 0;

    UseRef() = default;
    explicit UseRef(T* target, std::uint32_t tagValue = 0)
        : object(target), generation(target ? target->life()->generation : 0), tag(tagValue) {}
    T* get() const { return object && object->life()->generation == generation ? object : nullptr; }
};
static_assert(std::is_trivially_copyable_v<UseRef<Object>> && sizeof(UseRef<Object>) <= 16,
              "a callback holding only a UseRef must fit std::function's small buffer");

}  // namespace engine
