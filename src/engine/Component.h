#pragma once
// Behaviour attached to a node. The node owns its components.
//
// Life cycle (see docs/ENGINE.md): Bind (right after the tree is built or cloned, active or not),
// Awake (first time the node is active in the hierarchy), OnEnable, Start (once, before the first
// Update), Update / FixedUpdate / LateUpdate each frame while enabled and active, OnDisable,
// OnDestroy (at the end of the frame of Destroy, only for components that were awake).

#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/Object.h"

namespace engine {

class Node;
class PropertyArchive;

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

private:
    friend class Node;
    friend class Scene;
    Node* _node = nullptr;
    bool _enabled = true;
    bool _awake = false;
    bool _started = false;
    bool _enableCalled = false;  // OnEnable ran without a matching OnDisable
};

}  // namespace engine
