#pragma once
// A 2D rigid body on a node. The physics world (Physics2D) owns the simulated body; this component
// describes it and reads or changes its motion. Colliders on this node and on descendants without a
// body of their own attach to it. A dynamic body writes its pose back to its node after every fixed
// step; moving the node by code (or by a parent) teleports the body before the next step.
//
// Units: positions and velocities in canvas units (see Physics2D::UNITS_PER_METRE), angles in
// degrees, mass in kilograms, forces in newtons and impulses in newton-seconds (metre-based, so a
// force tuned for a metre-scale world keeps its feel).

#include "core/Math.h"
#include "engine/ComponentRegistry.h"

class b2Body;

namespace engine {

class PhysicsWorld;

enum class RigidbodyType2D {
    Dynamic,    // moved by forces, gravity and contacts
    Kinematic,  // moved by its velocity or by code, never by contacts
    Static,     // never moves in the simulation
};

enum class ForceMode2D {
    Force,    // applied over the next fixed step (newtons)
    Impulse,  // an instant change of momentum (newton-seconds)
};

class Rigidbody2D final : public Component {
    TORQLY_COMPONENT(Rigidbody2D)
public:
    Rigidbody2D();
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return _bodyType; }
    void SetBodyType(RigidbodyType2D type);
    // Off: the body, its colliders and joints leave the simulation and every query.
    bool simulated() const { return _simulated; }
    void SetSimulated(bool simulated);
    float gravityScale() const { return _gravityScale; }
    void SetGravityScale(float scale);
    // Kilograms; the colliders' shapes give the centre of mass and the inertia's distribution.
    float mass() const { return _mass; }
    void SetMass(float kilograms);
    // Linear and angular damping per second (0 and 0.05 by default).
    float drag() const { return _drag; }
    void SetDrag(float drag);
    float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);

    Vector2 velocity() const;  // canvas units per second
    void SetVelocity(Vector2 velocity);
    float angularVelocity() const;  // degrees per second, counter-clockwise
    void SetAngularVelocity(float degreesPerSecond);
    // World position (canvas units) and rotation (degrees) of the simulated body.
    Vector2 position() const;
    float rotation() const;
    bool IsAwake() const;

    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    void OnEnable() override;
    void OnDisable() override;
    void Properties(PropertyArchive& archive) override;

private:
    friend class PhysicsWorld;
    RigidbodyType2D _bodyType = RigidbodyType2D::Dynamic;
    bool _simulated = true;
    float _gravityScale = 1;
    float _mass = 1;
    float _drag = 0;
    float _angularDrag = 0.05f;
    Vector2 _pendingVelocity;           // canvas units/s, applied when the body is created
    float _pendingAngularVelocity = 0;  // degrees/s

    // World bookkeeping.
    PhysicsWorld* _world = nullptr;
    b2Body* _body = nullptr;
    long long _seq = 0;
    Matrix2D _syncedWorld{0, 0, 0, 0, 0, 0};  // node world matrix the body pose matches
    float _syncedLocalRotation = 0;
    float _syncedAngle = 0;   // radians, body angle matching _syncedWorld
    Vector2 _syncedPosition;  // metres, body position matching _syncedWorld
    Matrix2D _residual;       // scale and mirror of the node frame in the body frame
    int _residualVersion = 0;
    bool _massDirty = true;
    bool _settingsDirty = true;
    // The body's motion while the world is renewed (metres/s, radians/s), kept bit for bit.
    Vector2 _renewVelocity;
    float _renewAngularVelocity = 0;
};

}  // namespace engine
