#pragma once
// Base of the 2D colliders. A collider attaches to the nearest Rigidbody2D on its node or an
// ancestor; without one it is a static collider. Its shape follows the node's world transform,
// mirrored and rotated scales included. The shape's layer is its node's layer (engine::Layers);
// Physics2D's collision matrix decides which layers meet. A trigger (isTrigger) detects overlaps
// but never pushes: components implementing ITriggerHandler2D on either collider's node (or the
// attached body's node) get OnTriggerEnter2D once per pair that starts to overlap.
//
// Shape values (offset, sizes, points) are plain fields in canvas units of the node's local frame;
// the world picks up changes before the next step or query (see Physics2D::SyncTransforms).

#include <cstdint>
#include <string>
#include <vector>

#include "core/Math.h"
#include "engine/BlockPool.h"
#include "engine/ComponentRegistry.h"
#include "engine/physics/ConvexDecomposition.h"

class b2Body;
class b2Fixture;
class b2Shape;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

// Shapes of one collider in its body's frame (canvas units): what the world turns into fixtures.
struct ColliderShapes {
    struct Circle {
        Vector2 center;
        float radius = 0;
    };
    std::vector<Circle> circles;
    // Convex, counter-clockwise, 3..8 vertices; the capacity is the most pieces the outline can give.
    std::vector<ConvexPiece> polygons;
};

class Collider2D : public Component {
public:
    ~Collider2D() override;

    bool isTrigger = false;
    Vector2 offset;  // canvas units in the node's local frame

    // The body this collider moves with (nullptr for a static collider).
    Rigidbody2D* attachedRigidbody() const;
    // Shapes overlap now (triggers included; the collision matrix is not consulted).
    bool IsTouching(const Collider2D& other) const;
    // The world point (canvas units) lies inside the shape.
    bool OverlapPoint(Vector2 worldPoint) const;
    // True while the collider has simulated shapes (active, enabled, valid shape, body simulated).
    bool isSimulated() const;
    // Builds the shapes ahead of the first simulation, in the frame the node stands in now (a pooled
    // item as it is parked): joining the world later then builds nothing in that frame and reuses
    // the buffers in another one. Nothing once shapes exist; a shape in error is left to the world,
    // which reports it when the collider joins.
    void PrepareShapes();

    void OnEnable() override;
    void OnDisable() override;
    void Properties(PropertyArchive& archive) override;

protected:
    // Shapes in the frame `toBody` maps node-local canvas units into (body frame, canvas units).
    // Returns false with an error text for a shape that cannot be simulated.
    virtual bool BuildShapes(const Matrix2D& toBody, ColliderShapes& out, std::string& error) const = 0;
    // True when the shape fields differ from the ones the current fixtures were built from.
    virtual bool ShapeChanged() const = 0;
    virtual void CommitShape() = 0;

private:
    friend class PhysicsWorld;
    PhysicsWorld* _world = nullptr;
    long long _seq = 0;
    // Pooled as the collider is: a pane built again takes back the list's memory.
    std::vector<b2Fixture*, BlockPoolAllocator<b2Fixture*>> _fixtures;
    b2Body* _fixtureBody = nullptr;  // body holding _fixtures
    b2Body* _ownBody = nullptr;      // static body of a collider without a Rigidbody2D
    Rigidbody2D* _attached = nullptr;
    Matrix2D _appliedToBody{0, 0, 0, 0, 0, 0};
    bool _appliedTrigger = false;
    int _appliedLayer = -1;
    int _attachVersion = -1;          // bodies version the attachment was found for
    std::uintptr_t _attachChain = 0;  // parent chain it was found for
    bool _failed = false;             // last build failed: no shapes until the fields change
    // The shapes of the last good build and the frame they were built in: a collider that leaves
    // and rejoins the world (a pooled pane) gets its fixtures back without building them again.
    ColliderShapes _shapes;
    Matrix2D _shapesToBody{0, 0, 0, 0, 0, 0};
    bool _shapesValid = false;
    // Own static body's pose bookkeeping.
    Matrix2D _ownSyncedWorld{0, 0, 0, 0, 0, 0};
    Matrix2D _ownResidual;
};

// Receives trigger enters. Implement on a Component of the trigger's node (or the other
// collider's node); calls come on the main thread after the fixed step.
class ITriggerHandler2D {
public:
    virtual ~ITriggerHandler2D() = default;
    virtual void OnTriggerEnter2D(Collider2D* other) = 0;
};

}  // namespace engine
