#include "engine/physics/Collider2D.h"

#include <box2d/box2d.h>

#include "engine/Node.h"
#include "engine/PropertyArchive.h"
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
    _world->SyncForQuery(this);
    b2Vec2 p = PhysicsWorld::ToMetres(worldPoint);
    for (b2Fixture* f : _fixtures)
        if (f->GetBody()->IsEnabled() && f->TestPoint(p)) return true;
    return false;
}

bool Collider2D::isSimulated() const {
    if (!_world) return false;
    _world->SyncForQuery(this);
    return !_fixtures.empty() && _fixtureBody && _fixtureBody->IsEnabled();
}

void Collider2D::PrepareShapes() {
    if (_shapesValid || _world) return;
    PhysicsWorld::PrepareShapes(*this);
}

void Collider2D::Properties(PropertyArchive& a) {
    Component::Properties(a);
    a.OptionalProperty("isTrigger", isTrigger, false);
    a.OptionalProperty("offset", offset, Vector2{});
}

}  // namespace engine
