#pragma once
// A hinge (revolute joint) between the Rigidbody2D on this node and connectedBody, or a fixed
// point of the world when connectedBody is absent. The joint needs a Rigidbody2D on its own node.
//
// anchor is in this node's local frame; connectedAnchor in connectedBody's node's local frame (in
// world canvas units when there is no connected body). With autoConfigureConnectedAnchor the world
// computes connectedAnchor when it (re)creates the joint, so that both anchors meet where the
// anchor is now, and writes it back to the field. Fields are picked up before the next step.

#include "core/Math.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

class b2Body;
class b2Joint;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

class HingeJoint2D final : public Component {
    TORQLY_COMPONENT(HingeJoint2D)
public:
    ~HingeJoint2D() override;

    Vector2 anchor;  // canvas units, this node's frame
    Ref<Rigidbody2D> connectedBody;
    Vector2 connectedAnchor;  // canvas units, connected body's node frame (world without one)
    bool autoConfigureConnectedAnchor = true;
    bool enableCollision = false;  // the two joined bodies collide with each other

    // The joint is in the simulation now.
    bool isActive() const { return _joint != nullptr; }
    // Angle of the connected body relative to this one since the joint was made (degrees).
    float jointAngle() const;

    void OnEnable() override;
    void OnDisable() override;
    void Properties(PropertyArchive& archive) override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* _world = nullptr;
    long long _seq = 0;
    b2Joint* _joint = nullptr;
    Rigidbody2D* _own = nullptr;  // the body on this node, found again when bodies change
    int _ownVersion = -1;
    // What the current joint was made from.
    b2Body* _bodyA = nullptr;
    b2Body* _bodyB = nullptr;
    Vector2 _appliedAnchor, _appliedConnectedAnchor;
    bool _appliedAuto = false, _appliedCollision = false;
    int _versionA = -1, _versionB = -1;
    bool _reported = false;  // a missing own body was logged once
};

}  // namespace engine
