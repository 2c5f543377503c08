#include "engine/physics/HingeJoint2D.h"

#include <box2d/box2d.h>

#include "engine/physics/PhysicsJson.h"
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

float HingeJoint2D::jointAngle() const {
    return _joint ? static_cast<b2RevoluteJoint*>(_joint)->GetJointAngle() * Rad2Deg : 0.0f;
}

void HingeJoint2D::Load(const nlohmann::json& p) {
    Component::Load(p);
    using namespace physicsjson;
    ReadVector(p, "anchor", anchor);
    ReadVector(p, "connectedAnchor", connectedAnchor);
    ReadBool(p, "autoConfigureConnectedAnchor", autoConfigureConnectedAnchor);
    ReadBool(p, "enableCollision", enableCollision);
}

void HingeJoint2D::Save(nlohmann::json& p) const {
    Component::Save(p);
    p["anchor"] = physicsjson::WriteVector(anchor);
    p["connectedAnchor"] = physicsjson::WriteVector(connectedAnchor);
    p["autoConfigureConnectedAnchor"] = autoConfigureConnectedAnchor;
    if (enableCollision) p["enableCollision"] = true;
}

}  // namespace engine
