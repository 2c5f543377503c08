#include "engine/physics/Collider2D.h"

#include <box2d/box2d.h>

#include "engine/Node.h"
#include "engine/physics/PhysicsJson.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

Collider2D::~Collider2D() {
    if (_world) _world->Unregister(*this);
}

void Collider2D::OnEnable() {
    PhysicsWorld::Current().Register(*this);
}

void Collider2D::OnDisable() {
    if (_world) _world->Unregister(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    return _attached;
}

bool Collider2D::IsTouching(const Collider2D& other) const {
    return _world && _world->IsTouching(*this, other);
}

bool Collider2D::OverlapPoint(Vector2 worldPoint) const {
    if (!_world) return false;
    _world->Sync();
    b2Vec2 p = PhysicsWorld::ToMetres(worldPoint);
    for (b2Fixture* f : _fixtures)
        if (f->GetBody()->IsEnabled() && f->TestPoint(p)) return true;
    return false;
}

bool Collider2D::isSimulated() const {
    if (!_world) return false;
    _world->Sync();
    return !_fixtures.empty() && _fixtureBody && _fixtureBody->IsEnabled();
}

void Collider2D::Load(const nlohmann::json& p) {
    Component::Load(p);
    physicsjson::ReadBool(p, "isTrigger", isTrigger);
    physicsjson::ReadVector(p, "offset", offset);
}

void Collider2D::Save(nlohmann::json& p) const {
    Component::Save(p);
    if (isTrigger) p["isTrigger"] = true;
    if (offset != Vector2{}) p["offset"] = physicsjson::WriteVector(offset);
}

}  // namespace engine
