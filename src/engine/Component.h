#pragma once
// Behaviour attached to a node. The node owns its components.
//
// Life cycle (see docs/ENGINE.md): Bind (right after the tree is built or cloned, active or not),
// Awake (first time the node is active in the hierarchy), OnEnable, Start (once, before the first
// Update), Update / FixedUpdate / LateUpdate each frame while enabled and active, OnDisable,
// OnDestroy (at the end of the frame of Destroy, only for components that were awake).

#include <cstdint>
#include <string_view>
#include <type_traits>

#include <nlohmann/json_fwd.hpp>

#include "engine/Object.h"

namespace engine {

class Node;
class PropertyArchive;

// Frame hooks a class overrides; the scene only walks components for the hooks they have.
enum ComponentHook : unsigned {
    HOOK_START = 1u << 0,
    HOOK_UPDATE = 1u << 1,
    HOOK_FIXED_UPDATE = 1u << 2,
    HOOK_LATE_UPDATE = 1u << 3,
    HOOK_ALL = HOOK_START | HOOK_UPDATE | HOOK_FIXED_UPDATE | HOOK_LATE_UPDATE,
};

class Component : public Object {
public:
    ~Component() override;

    Node* node() const { return _node; }

    // A disabled component gets no Update and no pointer events; its node stays as it is.
    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, awake, and its node is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Registry name of the class ("Image"); templates name components by it.
    virtual std::string_view TypeName() const = 0;

    // Plain properties for templates and clones, described once (docs/TEMPLATES.md): an override
    // calls its base class's Properties, then names each of its own. The archive reads or writes.
    virtual void Properties(PropertyArchive& archive);
    // Run Properties over a reading or a writing archive; unknown members are ignored. Not virtual:
    // a component describes its properties in Properties only, so reading and writing cannot drift.
    void Load(const nlohmann::json& properties);
    void Save(nlohmann::json& properties) const;

    // Hooks. Bind finds the component's parts by child path; it may run more than once.
    virtual void Bind() {}
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    bool isAwake() const { return _awake; }
    bool isStarted() const { return _started; }

    // The ComponentHook bits of the class; TORQLY_COMPONENT derives them from the class's
    // overrides. The default claims every hook, which is always correct, only slower.
    virtual unsigned HookMask() const { return HOOK_ALL; }
    template <class T>
    static constexpr unsigned HookMaskOf();

    // Room for one class test the engine repeats on hot paths (the draw order asks each component
    // whether it is a Graphic or a Canvas): 0 until the asker stores what it worked out once.
    std::uint8_t cachedKind() const { return _cachedKind; }
    void SetCachedKind(std::uint8_t kind) const { _cachedKind = kind; }

    // Components deleted so far in the process: a walk over raw pointers knows when to check liveness.
    static std::uint64_t deletedCount() { return _deleted; }

private:
    friend class Node;
    friend class Scene;
    Node* _node = nullptr;
    bool _enabled = true;
    bool _awake = false;
    bool _started = false;
    bool _enableCalled = false;  // OnEnable ran without a matching OnDisable
    mutable std::uint8_t _cachedKind = 0;
    static inline std::uint64_t _deleted = 0;
};

template <class T>
constexpr unsigned Component::HookMaskOf() {
    // A class that overrides a hook (or inherits an override) names it through its own type.
    using Hook = void (Component::*)();
    unsigned mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::Start), Hook>) mask |= HOOK_START;
    if constexpr (!std::is_same_v<decltype(&T::Update), Hook>) mask |= HOOK_UPDATE;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Hook>) mask |= HOOK_FIXED_UPDATE;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Hook>) mask |= HOOK_LATE_UPDATE;
    return mask;
}

}  // namespace engine
