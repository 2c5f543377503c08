/*
 * Registers a hinge with the physics world while it is enabled and reads its angle back; the world
 * itself creates and destroys the Box2D joint as it syncs.
 */
#include "engine/physics/HingeJoint2D.h"

#include <box2d/box2d.h>

#include "engine/PropertyArchive.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

HingeJoint2D::~HingeJoint2D() {
    if (_world) _world->Unregister(*this);
}

void HingeJoint2D::OnEnable() {
    PhysicsWorld::Current().Register(*this);
}

void HingeJoint2D::OnDisable() {
    if (_world) _world->Unregister(*this);
}

// Measured from the pose in which the joint was last created; zero while there is no joint.
float HingeJoint2D::jointAngle() const {
    return _joint ? static_cast<b2RevoluteJoint*>(_joint)->GetJointAngle() * Rad2Deg : 0.0f;
}

void HingeJoint2D::Properties(PropertyArchive& a) {
    Component::Properties(a);
    a.Property("anchor", anchor);
    a.Property("connectedAnchor", connectedAnchor);
    a.Property("autoConfigureConnectedAnchor", autoConfigureConnectedAnchor);
    a.OptionalProperty("enableCollision", enableCollision, false);
}

}  // namespace engine
