#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include "engine/Node.h"
#include "engine/PropertyArchive.h"
#include "engine/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {
constexpr std::string_view TYPE_NAMES[] = {"Dynamic", "Kinematic", "Static"};  // by RigidbodyType2D
}

Rigidbody2D::Rigidbody2D() = default;

Rigidbody2D::~Rigidbody2D() {
    if (_world) _world->Unregister(*this);
}

void Rigidbody2D::OnEnable() {
    PhysicsWorld::Current().Register(*this);
}

void Rigidbody2D::OnDisable() {
    if (_world) _world->Unregister(*this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    _bodyType = type;
    _settingsDirty = true;
    Scene::MarkChanged();
}

void Rigidbody2D::SetSimulated(bool simulated) {
    _simulated = simulated;
    // Applied at once: queries and contacts drop a body the moment it stops being simulated.
    if (_body && _body->IsEnabled() != simulated) _body->SetEnabled(simulated);
    _settingsDirty = true;
    Scene::MarkChanged();
}

void Rigidbody2D::SetGravityScale(float scale) {
    _gravityScale = scale;
    _settingsDirty = true;
    Scene::MarkChanged();
}

void Rigidbody2D::SetMass(float kilograms) {
    _mass = kilograms > 0 ? kilograms : 1e-4f;
    _massDirty = true;
    Scene::MarkChanged();
}

void Rigidbody2D::SetDrag(float drag) {
    _drag = drag < 0 ? 0 : drag;
    _settingsDirty = true;
    Scene::MarkChanged();
}

void Rigidbody2D::SetAngularDrag(float drag) {
    _angularDrag = drag < 0 ? 0 : drag;
    _settingsDirty = true;
    Scene::MarkChanged();
}

Vector2 Rigidbody2D::velocity() const {
    return _body ? PhysicsWorld::ToUnits(_body->GetLinearVelocity()) : _pendingVelocity;
}

void Rigidbody2D::SetVelocity(Vector2 v) {
    if (_body) {
        _body->SetLinearVelocity(PhysicsWorld::ToMetres(v));
    } else {
        _pendingVelocity = v;
    }
}

float Rigidbody2D::angularVelocity() const {
    // Box2D turns in radians per second, so pi reads as 180; the pending value is already in
    // degrees.
    return _body ? _body->GetAngularVelocity() * Rad2Deg : _pendingAngularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (_body) {
        _body->SetAngularVelocity(degreesPerSecond * Deg2Rad);
    } else {
        _pendingAngularVelocity = degreesPerSecond;
    }
}

Vector2 Rigidbody2D::position() const {
    return _body ? PhysicsWorld::ToUnits(_body->GetPosition()) : node()->position();
}

float Rigidbody2D::rotation() const {
    return _body ? _body->GetAngle() * Rad2Deg : node()->rotation();
}

bool Rigidbody2D::IsAwake() const {
    return _body && _body->IsAwake();
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (!_body || !_simulated) return;
    // An impulse changes velocity at once by impulse over mass, so a pending mass has to arrive
    // first: 4 newton-seconds give 2 m/s at 2 kg, but 4 m/s at a stale 1 kg.
    if (_massDirty || _settingsDirty) _world->Sync();
    b2Vec2 f(force.x, force.y);
    if (mode == ForceMode2D::Force) {
        _body->ApplyForceToCenter(f, true);
    } else {
        _body->ApplyLinearImpulseToCenter(f, true);
    }
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!_body || !_simulated) return;
    if (_massDirty || _settingsDirty) _world->Sync();
    if (mode == ForceMode2D::Force) {
        _body->ApplyTorque(torque, true);
    } else {
        _body->ApplyAngularImpulse(torque, true);
    }
}

void Rigidbody2D::Properties(PropertyArchive& a) {
    Component::Properties(a);
    // The local lets a value being read pass through the setter, while writing leaves the dirty
    // flags alone.
    RigidbodyType2D bodyType = _bodyType;
    a.Enum("bodyType", bodyType, TYPE_NAMES);
    if (a.reading()) SetBodyType(bodyType);
    a.Property("simulated", _simulated);
    a.Property("gravityScale", _gravityScale);
    float mass = _mass;
    a.Property("mass", mass);
    if (a.reading()) SetMass(mass);
    a.Property("drag", _drag);
    a.Property("angularDrag", _angularDrag);
    // Fields archived directly bypass their setters, so the flag is raised here.
    if (a.reading()) _settingsDirty = true;
}

}  // namespace engine
