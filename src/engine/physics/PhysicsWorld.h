#pragma once
// Private to the physics module: the Box2D world behind Physics2D and the physics components.

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/Math.h"
#include "engine/Object.h"
#include "engine/physics/Physics2D.h"

namespace engine {

class Collider2D;
class HingeJoint2D;
class Rigidbody2D;

class PhysicsWorld final : public b2ContactListener, public b2ContactFilter {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of Engine::Current(), created (and hooked into its fixed step) on first use.
    static PhysicsWorld& Current();

    void Register(Rigidbody2D& body);
    void Unregister(Rigidbody2D& body);
    void Register(Collider2D& collider);
    void Unregister(Collider2D& collider);
    void Register(HingeJoint2D& joint);
    void Unregister(HingeJoint2D& joint);

    void Sync();
    // The shapes of a collider outside the world, as SyncCollider would build them in the frame it
    // stands in now (its shape fields committed): see Collider2D::PrepareShapes.
    static void PrepareShapes(Collider2D& c);
    // Sync unless nothing in the scene can have changed since the last one (Scene::changeStamp):
    // the queries of one call (a tap's blocking test, one per pane) share a single sync. The
    // colliders a query is about (a, b) are checked too: one moved by code is synced at once.
    void SyncForQuery(const Collider2D* a = nullptr, const Collider2D* b = nullptr);
    void Step(float seconds);

    Vector2 gravity() const;
    void SetGravity(Vector2 gravity);
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;

    bool IsTouching(const Collider2D& a, const Collider2D& b);
    std::vector<RaycastHit2D> CircleCast(Vector2 origin, float radius, Vector2 direction, float distance,
                                         std::uint32_t layerMask);
    std::vector<Collider2D*> OverlapPoint(Vector2 point, std::uint32_t layerMask);

    int bodyCount() const { return static_cast<int>(_bodies.size()); }
    int jointCount() const;
    b2World& world() { return *_world; }
    // A new Box2D world holding what is registered now (see Physics2D::RenewWorld).
    void Renew();

    // Conversions between canvas units and metres.
    static b2Vec2 ToMetres(Vector2 v) {
        return {v.x / Physics2D::UNITS_PER_METRE, v.y / Physics2D::UNITS_PER_METRE};
    }
    static Vector2 ToUnits(b2Vec2 v) {
        return {v.x * Physics2D::UNITS_PER_METRE, v.y * Physics2D::UNITS_PER_METRE};
    }

private:
    // b2ContactListener / b2ContactFilter (called inside b2World::Step and fixture destruction).
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

    void NewWorld(b2Vec2 gravity);
    // The collider's shape, layer and pose (its body's, or its own static one) are as last synced.
    bool SyncedStill(const Collider2D& c) const;
    void CreateBody(Rigidbody2D& rb, b2Vec2 velocity, float angularVelocity);
    void SyncBody(Rigidbody2D& rb);
    void SyncCollider(Collider2D& c);
    void SyncJoint(HingeJoint2D& j);
    void ApplyMass(Rigidbody2D& rb);
    void WriteBack();
    void DispatchTriggers();
    void DestroyFixtures(Collider2D& c);
    void DestroyJoint(HingeJoint2D& j);
    void DestroyJointsOf(b2Body* body);
    Rigidbody2D* FindAttachedBody(const Collider2D& c) const;

    struct TriggerEvent {
        Ref<Collider2D> a, b;
    };

    // Destroyed and built again in place by Renew, so nothing of Box2D's inner order (proxy ids,
    // contacts) carries over. Bodies, fixtures and joints hold pointers into it; Renew drops them all.
    std::optional<b2World> _world;
    b2Body* _ground = nullptr;          // fixed end of joints without a connected body
    std::vector<Rigidbody2D*> _bodies;  // registration order: creation order stays deterministic
    std::vector<Collider2D*> _colliders;
    std::vector<HingeJoint2D*> _joints;
    long long _nextSeq = 1;
    int _bodiesVersion = 0;                   // changes whenever a body joins or leaves
    std::array<std::uint32_t, 32> _ignore{};  // bit b of _ignore[a]: layers a and b do not meet
    bool _matrixChanged = false;
    bool _synced = false;  // the world matches the scene as of _syncStamp
    std::uint64_t _syncStamp = 0;
    struct TouchingPair {
        std::pair<std::int64_t, std::int64_t> key;
        int contacts = 0;
    };
    // Fixture contacts per collider pair, sorted by key: a flat buffer keeps its capacity, so a
    // sensor that keeps touching and letting go allocates nothing.
    std::vector<TouchingPair> _touchingPairs;
    std::vector<TouchingPair>::iterator FindPair(const std::pair<std::int64_t, std::int64_t>& key);
    std::vector<TriggerEvent> _pendingTriggers;
    std::vector<TriggerEvent> _dispatching;
};

// Pose of a node's world matrix as a body: position (canvas units), angle (radians), and the rest
// (scale, mirror) expressed in the body frame.
struct BodyPose {
    Vector2 position;
    float angle = 0;
    Matrix2D residual;
};
BodyPose DecomposePose(const Matrix2D& world);

}  // namespace engine
