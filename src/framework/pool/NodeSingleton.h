#pragma once
// Base of the framework's scene-node singletons (pool root, timer executor, step-task executor).
// The instance is found in the scene or created on a new root node named after the class; a
// second component of the same class destroys its own node when it comes to life.
//
// Derived classes that override Awake or OnDestroy call the base versions first.

#include <atomic>

#include "engine/Object.h"
#include "engine/Scene.h"
#include "framework/pool/ISingleton.h"
#include "framework/pool/NodeOps.h"
#include "framework/pool/TypeName.h"

namespace quorin {

template <class T>
class NodeSingleton : public engine::Component, public ISingleton {
public:
    // True: the node survives scene changes.
    virtual bool isDontDestroy() const = 0;
    void OnInit() override {}

    // The live instance: found in the active scene, or created on a new node. nullptr without an
    // active scene, or while another caller is creating it.
    static T* instance() {
        if (T* live = Slot().get()) return live;
        engine::Scene* scene = engine::Scene::Active();
        if (!scene) return nullptr;
        Slot() = scene->FindObjectOfType<T>();
        if (T* found = Slot().get()) {
            found->DoInit();
            return found;
        }
        if (Lock().exchange(1) == 1) return Slot().get();
        struct Release {
            ~Release() { Lock().store(0); }
        } release;
        if (!Slot()) {
            T* created = AddToNewNode<T>(FullTypeName<T>());
            Slot() = created;
            created->DoInit();
        }
        return Slot().get();
    }
    // The instance when one is alive, without creating one.
    static T* existing() { return Slot().get(); }

    void DoInit() {
        if (_isInited) return;
        _isInited = true;
        if (isDontDestroy()) KeepAcrossScenes(*this);
        OnInit();
    }

    // Ends the instance: clears it and destroys its node. Other components do nothing.
    void Dispose() override {
        if (Slot().get() != this) return;
        Slot().reset();
        DestroyNodeOf(*this);
    }

    // Creation hook.
    void Awake() override {
        T* self = static_cast<T*>(this);
        if (!Slot()) {
            Slot() = self;
            DoInit();
        } else if (Slot().get() != self) {
            DestroyNodeOf(*this);
        }
    }
    // Destruction hook.
    void OnDestroy() override {
        if (Slot().get() == this) Slot().reset();
    }

    bool isInited() const { return _isInited; }

private:
    static engine::Ref<T>& Slot() {
        static engine::Ref<T> slot;
        return slot;
    }
    static std::atomic<int>& Lock() {
        static std::atomic<int> lock{0};
        return lock;
    }
    bool _isInited = false;
};

}  // namespace quorin
