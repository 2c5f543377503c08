// The Box2D world behind Physics2D. Sections, in file order:
//   helpers          slots of one world per engine, pose and matrix helpers, fixture collector
//   registration     Register / Unregister of bodies, colliders and joints
//   synchronisation  Sync: node transforms and component changes into bodies, fixtures, joints
//   stepping         Step, WriteBack of poses, contact listener, layer filter, trigger delivery
//   settings         gravity and the layer collision matrix
//   queries          IsTouching, circle overlaps and casts, point overlaps

#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/Log.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {

constexpr int VELOCITY_ITERATIONS = 8;
constexpr int POSITION_ITERATIONS = 3;
constexpr float FRICTION = 0.4f;
constexpr float MAX_CAST_DISTANCE = 1e5f;  // canvas units; stands in for an endless cast

// Holds the world weakly so that this list does not keep it alive. Current drops expired slots
// before comparing engine pointers, so a new engine at a reused address cannot pick up an old
// world.
struct Slot {
    Engine* engine;
    std::weak_ptr<PhysicsWorld> world;
};
std::vector<Slot>& Slots() {
    static std::vector<Slot> slots;
    return slots;
}
// A world used without any engine (tools): kept until the process ends.
std::shared_ptr<PhysicsWorld>& Standalone() {
    static std::shared_ptr<PhysicsWorld> world;
    return world;
}

bool SameMatrix(const Matrix2D& x, const Matrix2D& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

// The tolerance grows with the values: 100 and 100.01 differ by 0.01 against a limit of about
// 0.02, so they match. This hides rounding noise that would otherwise rebuild fixtures and joints.
bool NearlySame(const Matrix2D& x, const Matrix2D& y) {
    auto near = [](float p, float q) {
        return std::fabs(p - q) <= 1e-4f * (1 + std::fabs(p) + std::fabs(q));
    };
    return near(x.a, y.a) && near(x.b, y.b) && near(x.c, y.c) && near(x.d, y.d) && near(x.tx, y.tx) &&
           near(x.ty, y.ty);
}

b2BodyType ToB2(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Dynamic:
            return b2_dynamicBody;
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
    }
    return b2_dynamicBody;
}

Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

// Transform from `node`'s frame into `ancestor`'s frame, from local values only, so it does not
// jitter while the ancestor's world pose follows the simulation.
Matrix2D ChainTo(const Node* node, const Node* ancestor) {
    // Each parent's transform goes on the left, so a point passes through the node's own transform
    // first. The ancestor's own transform is left out.
    Matrix2D m;
    for (const Node* n = node; n && n != ancestor; n = n->parent())
        m = n->localToParent() * m;
    return m;
}

// Puts the smaller instance id first, so (7, 3) and (3, 7) give the same key whichever fixture
// Box2D reports as A.
std::pair<std::int64_t, std::int64_t> PairKey(const Collider2D& a, const Collider2D& b) {
    std::int64_t x = a.GetInstanceID(), y = b.GetInstanceID();
    return x < y ? std::pair{x, y} : std::pair{y, x};
}

// The fixtures' boxes (kept by every sync and step, radii included) are apart by more than the
// overlap test's tolerance: the shapes cannot meet, so the exact test is not needed.
bool BoxesMayMeet(const b2AABB& a, const b2AABB& b) {
    constexpr float MARGIN = 1e-3f;  // metres; far above b2TestOverlap's 10 * b2_epsilon
    return b.lowerBound.x - a.upperBound.x <= MARGIN && b.lowerBound.y - a.upperBound.y <= MARGIN &&
           a.lowerBound.x - b.upperBound.x <= MARGIN && a.lowerBound.y - b.upperBound.y <= MARGIN;
}

class FixtureCollector final : public b2QueryCallback {
public:
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* fixture) override {
        found.push_back(fixture);
        return true;
    }
};

}  // namespace

// Splits a transform into the rigid part that a Box2D body can hold and a residual with the scale,
// mirroring and skew. The angle is that of the transformed x axis. For a=0, b=2, c=-2, d=0 it is
// 90 degrees, and undoing that turn leaves a residual scale of 2 on both axes. A collapsed x axis
// has no direction, so the angle falls back to 0.
BodyPose DecomposePose(const Matrix2D& m) {
    BodyPose pose;
    pose.position = {m.tx, m.ty};
    pose.angle = (m.a == 0 && m.b == 0) ? 0.0f : std::atan2(m.b, m.a);
    Matrix2D lin{m.a, m.b, m.c, m.d, 0, 0};
    pose.residual = Matrix2D::TRS({0, 0}, -pose.angle * Rad2Deg, {1, 1}) * lin;
    return pose;
}

PhysicsWorld::PhysicsWorld() {
    NewWorld(b2Vec2(0, -9.81f));
}

void PhysicsWorld::NewWorld(b2Vec2 gravity) {
    // Built in place: a new game's world takes no block from the heap for itself.
    if (_world) {
        _world->SetContactListener(nullptr);
        _world.reset();
    }
    _world.emplace(gravity);
    _world->SetContactListener(this);
    _world->SetContactFilter(this);
    b2BodyDef ground;
    _ground = _world->CreateBody(&ground);
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world (a scene not owned by its engine) forget it.
    for (Rigidbody2D* rb : _bodies)
        rb->_world = nullptr, rb->_body = nullptr;
    for (Collider2D* c : _colliders) {
        c->_world = nullptr, c->_fixtureBody = nullptr, c->_ownBody = nullptr, c->_attached = nullptr;
        c->_fixtures.clear();
    }
    for (HingeJoint2D* j : _joints)
        j->_world = nullptr, j->_joint = nullptr;
    _world->SetContactListener(nullptr);
}

// Finds or creates the world of the current engine. With an engine, the step hook holds the owning
// pointer; without one, Standalone does, and stepping is left to explicit calls.
PhysicsWorld& PhysicsWorld::Current() {
    Engine* engine = Engine::Current();
    auto& slots = Slots();
    std::erase_if(slots, [](const Slot& s) { return s.world.expired(); });
    for (auto& s : slots)
        if (s.engine == engine)
            if (auto w = s.world.lock()) return *w;
    auto world = std::make_shared<PhysicsWorld>();
    slots.push_back({engine, world});
    if (engine) {
        // The hook owns the world: it dies with the engine, after the engine's scene is cleared.
        engine->AddHook(FramePhase::FixedStep, [world] { world->Step(Time::fixedDeltaTime()); }).Release();
    } else {
        Standalone() = world;
    }
    return *world;
}

// --- registration ---

void PhysicsWorld::Register(Rigidbody2D& rb) {
    _synced = false;
    if (rb._world) return;
    rb._world = this;
    rb._seq = _nextSeq++;
    CreateBody(rb, ToMetres(rb._pendingVelocity), rb._pendingAngularVelocity * Deg2Rad);
    _bodies.push_back(&rb);
    ++_bodiesVersion;
}

void PhysicsWorld::CreateBody(Rigidbody2D& rb, b2Vec2 velocity, float angularVelocity) {
    Matrix2D m = rb.node()->localToWorld();
    BodyPose pose = DecomposePose(m);
    b2BodyDef def;
    def.type = ToB2(rb._bodyType);
    def.position = ToMetres(pose.position);
    def.angle = pose.angle;
    def.gravityScale = rb._gravityScale;
    def.linearDamping = rb._drag;
    def.angularDamping = rb._angularDrag;
    def.enabled = rb._simulated;
    def.linearVelocity = velocity;
    def.angularVelocity = angularVelocity;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    rb._body = _world->CreateBody(&def);
    rb._syncedWorld = m;
    rb._syncedAngle = pose.angle;
    rb._syncedLocalRotation = rb.node()->localRotation;
    rb._syncedPosition = {def.position.x, def.position.y};
    rb._residual = pose.residual;
    ++rb._residualVersion;
    rb._massDirty = true;
    rb._settingsDirty = false;
}

void PhysicsWorld::Renew() {
    if (_world->IsLocked()) {
        Log::Error("[Physics2D] the world cannot be renewed during a step");
        return;
    }
    // Every Box2D object goes; the listener still hears touching contacts end.
    for (HingeJoint2D* j : _joints)
        DestroyJoint(*j);
    for (Collider2D* c : _colliders) {
        DestroyFixtures(*c);
        if (c->_ownBody) _world->DestroyBody(c->_ownBody);
        c->_ownBody = nullptr;
        c->_attached = nullptr;
        c->_attachVersion = -1;
    }
    // Each body carries its own motion across: no list to grow when a game has more bodies.
    for (Rigidbody2D* rb : _bodies) {
        b2Vec2 v = rb->_body->GetLinearVelocity();
        rb->_renewVelocity = {v.x, v.y};
        rb->_renewAngularVelocity = rb->_body->GetAngularVelocity();
        _world->DestroyBody(rb->_body);
        rb->_body = nullptr;
    }
    _touchingPairs.clear();
    NewWorld(_world->GetGravity());
    // The bodies come back in registration order, posed by their nodes; shapes and joints follow
    // at the next sync, as for new components.
    for (Rigidbody2D* rb : _bodies)
        CreateBody(*rb, b2Vec2(rb->_renewVelocity.x, rb->_renewVelocity.y), rb->_renewAngularVelocity);
    _matrixChanged = false;
    ++_bodiesVersion;
    _synced = false;
}

void PhysicsWorld::Unregister(Rigidbody2D& rb) {
    _synced = false;
    if (rb._world != this) return;
    for (Collider2D* c : _colliders)
        if (c->_attached == &rb) {
            DestroyFixtures(*c);
            c->_attached = nullptr;
        }
    DestroyJointsOf(rb._body);
    rb._pendingVelocity = {};
    rb._pendingAngularVelocity = 0;
    _world->DestroyBody(rb._body);
    rb._body = nullptr;
    rb._world = nullptr;
    std::erase(_bodies, &rb);
    ++_bodiesVersion;
}

void PhysicsWorld::Register(Collider2D& c) {
    _synced = false;
    if (c._world) return;
    c._world = this;
    c._seq = _nextSeq++;
    c._failed = false;
    c._attachVersion = -1;
    // Shapes are built at the next sync: fields are usually set right after AddComponent.
    _colliders.push_back(&c);
}

void PhysicsWorld::Unregister(Collider2D& c) {
    _synced = false;
    if (c._world != this) return;
    DestroyFixtures(c);
    if (c._ownBody) _world->DestroyBody(c._ownBody);
    c._ownBody = nullptr;
    c._attached = nullptr;
    c._world = nullptr;
    std::erase(_colliders, &c);
}

void PhysicsWorld::Register(HingeJoint2D& j) {
    _synced = false;
    if (j._world) return;
    j._world = this;
    j._seq = _nextSeq++;
    j._ownVersion = -1;
    _joints.push_back(&j);
}

void PhysicsWorld::Unregister(HingeJoint2D& j) {
    _synced = false;
    if (j._world != this) return;
    DestroyJoint(j);
    j._world = nullptr;
    std::erase(_joints, &j);
}

int PhysicsWorld::jointCount() const {
    int n = 0;
    for (HingeJoint2D* j : _joints)
        n += j->_joint != nullptr;
    return n;
}

// --- synchronisation ---

void PhysicsWorld::SyncForQuery(const Collider2D* a, const Collider2D* b) {
    // The colliders asked about are checked as well: moving one of them by code is seen at once.
    if ((a && !SyncedStill(*a)) || (b && !SyncedStill(*b))) _synced = false;
    if (_synced && _syncStamp == Scene::changeStamp()) return;
    Sync();
}

void PhysicsWorld::Sync() {
    for (Rigidbody2D* rb : _bodies)
        SyncBody(*rb);
    for (Collider2D* c : _colliders)
        SyncCollider(*c);
    for (Rigidbody2D* rb : _bodies)
        if (rb->_massDirty) ApplyMass(*rb);
    for (HingeJoint2D* j : _joints)
        SyncJoint(*j);
    if (_matrixChanged) {
        _matrixChanged = false;
        for (Collider2D* c : _colliders)
            for (b2Fixture* f : c->_fixtures)
                f->Refilter();
    }
    _synced = true;
    _syncStamp = Scene::changeStamp();
}

void PhysicsWorld::SyncBody(Rigidbody2D& rb) {
    b2Body* b = rb._body;
    if (rb._settingsDirty) {
        rb._settingsDirty = false;
        if (b->GetType() != ToB2(rb._bodyType)) {
            b->SetType(ToB2(rb._bodyType));
            rb._massDirty = true;
        }
        b->SetGravityScale(rb._gravityScale);
        b->SetLinearDamping(rb._drag);
        b->SetAngularDamping(rb._angularDrag);
        if (b->IsEnabled() != rb._simulated) b->SetEnabled(rb._simulated);
        rb._massDirty = true;
    }
    Matrix2D m = rb.node()->localToWorld();
    if (SameMatrix(m, rb._syncedWorld)) return;
    // Moved by code (or with a parent): teleport, keeping the velocity.
    BodyPose pose = DecomposePose(m);
    b->SetTransform(ToMetres(pose.position), pose.angle);
    // SetTransform does not wake a body, and a sleeping one would hang where it was put.
    b->SetAwake(true);
    rb._syncedWorld = m;
    rb._syncedAngle = pose.angle;
    rb._syncedLocalRotation = rb.node()->localRotation;
    rb._syncedPosition = {b->GetPosition().x, b->GetPosition().y};
    // Compared with the last accepted residual, so rounding noise leaves the version alone while a
    // slow change of scale adds up until it exceeds the tolerance. A new version makes hinges on
    // this body rebuild.
    if (!NearlySame(pose.residual, rb._residual)) {
        rb._residual = pose.residual;
        ++rb._residualVersion;
    }
}

// Walks from the collider's own node towards the root, so the nearest body wins. Bodies not
// registered in this world are passed over, which lets a collider fall through to one further up.
Rigidbody2D* PhysicsWorld::FindAttachedBody(const Collider2D& c) const {
    for (const Node* n = c.node(); n; n = n->parent()) {
        Rigidbody2D* found = nullptr;
        n->ForEachComponent<Rigidbody2D>([&](Rigidbody2D* rb) {
            if (!found && rb->_world == this) found = rb;
        });
        if (found) return found;
    }
    return nullptr;
}

void PhysicsWorld::SyncCollider(Collider2D& c) {
    // The attachment only changes with the set of bodies or the collider's chain of parents.
    std::uintptr_t chain = 0;
    for (const Node* n = c.node(); n; n = n->parent())
        chain = chain * 31 + reinterpret_cast<std::uintptr_t>(n);
    if (c._attachVersion != _bodiesVersion || c._attachChain != chain) {
        c._attachVersion = _bodiesVersion;
        c._attachChain = chain;
        Rigidbody2D* rb = FindAttachedBody(c);
        if (rb != c._attached) {
            DestroyFixtures(c);
            c._attached = rb;
            c._failed = false;
        }
    }
    Rigidbody2D* rb = c._attached;
    b2Body* body = nullptr;
    Matrix2D toBody;
    if (rb) {
        if (c._ownBody) {
            DestroyFixtures(c);
            _world->DestroyBody(c._ownBody);
            c._ownBody = nullptr;
        }
        body = rb->_body;
        toBody = rb->node() == c.node() ? rb->_residual : rb->_residual * ChainTo(c.node(), rb->node());
    } else {
        Matrix2D m = c.node()->localToWorld();
        BodyPose pose = DecomposePose(m);
        if (!c._ownBody) {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = ToMetres(pose.position);
            def.angle = pose.angle;
            c._ownBody = _world->CreateBody(&def);
            c._ownSyncedWorld = m;
            c._ownResidual = pose.residual;
        } else if (!SameMatrix(m, c._ownSyncedWorld)) {
            c._ownBody->SetTransform(ToMetres(pose.position), pose.angle);
            c._ownSyncedWorld = m;
            if (!NearlySame(pose.residual, c._ownResidual)) c._ownResidual = pose.residual;
        }
        body = c._ownBody;
        toBody = c._ownResidual;
    }

    int layer = c.node()->layer();
    const bool shapeChanged = c.ShapeChanged();
    bool rebuild = c._fixtureBody != body || shapeChanged || c.isTrigger != c._appliedTrigger ||
                   (!SameMatrix(toBody, c._appliedToBody) && !NearlySame(toBody, c._appliedToBody));
    if (!rebuild) {
        if (layer != c._appliedLayer) {
            c._appliedLayer = layer;
            for (b2Fixture* f : c._fixtures)
                f->Refilter();
        }
        return;
    }
    DestroyFixtures(c);
    c.CommitShape();
    c._appliedTrigger = c.isTrigger;
    c._appliedToBody = toBody;
    c._appliedLayer = layer;
    c._fixtureBody = body;
    if (rb) rb->_massDirty = true;

    // Same fields in the same frame give the same shapes: decomposing again would only allocate.
    if (!c._shapesValid || shapeChanged || std::memcmp(&toBody, &c._shapesToBody, sizeof toBody) != 0) {
        c._shapesValid = false;
        // Polygons are overwritten in place by the decomposition, keeping their capacity.
        c._shapes.circles.clear();
        std::string error;
        if (!c.BuildShapes(toBody, c._shapes, error)) {
            c._failed = true;
            Log::Error("[Physics2D] " + std::string(c.TypeName()) + " on '" + c.node()->GetPath() +
                       "': " + error);
            return;
        }
        c._shapesValid = true;
        c._shapesToBody = toBody;
    }
    const ColliderShapes& shapes = c._shapes;
    c._failed = false;
    // Room for the most shapes these fields can give in any frame: the same pane rejoining in
    // another pose (more pieces) does not grow the list.
    c._fixtures.reserve(shapes.circles.size() + shapes.polygons.capacity());
    b2FixtureDef def;
    def.density = c.isTrigger ? 0.0f : 1.0f;  // triggers add no mass
    def.friction = FRICTION;
    def.isSensor = c.isTrigger;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    for (const auto& circle : shapes.circles) {
        b2CircleShape s;
        s.m_p = ToMetres(circle.center);
        s.m_radius = circle.radius / Physics2D::UNITS_PER_METRE;
        def.shape = &s;
        c._fixtures.push_back(body->CreateFixture(&def));
    }
    for (const auto& poly : shapes.polygons) {
        b2Vec2 v[b2_maxPolygonVertices];
        int n = std::min(static_cast<int>(poly.size()), b2_maxPolygonVertices);
        for (int i = 0; i < n; ++i)
            v[i] = ToMetres(poly[static_cast<std::size_t>(i)]);
        b2PolygonShape s;
        s.Set(v, n);
        def.shape = &s;
        c._fixtures.push_back(body->CreateFixture(&def));
    }
}

void PhysicsWorld::PrepareShapes(Collider2D& c) {
    // The body it would move with: the nearest Rigidbody2D on its node or an ancestor.
    const Rigidbody2D* rb = c.node()->GetComponentInParent<Rigidbody2D>();
    const Node* bodyNode = rb ? rb->node() : nullptr;
    const Node* frame = bodyNode ? bodyNode : c.node();
    Matrix2D toBody = DecomposePose(frame->localToWorld()).residual;
    if (bodyNode && bodyNode != c.node()) toBody = toBody * ChainTo(c.node(), bodyNode);
    std::string error;
    c._shapes.circles.clear();
    if (!c.BuildShapes(toBody, c._shapes, error)) return;
    c.CommitShape();
    c._shapesValid = true;
    c._shapesToBody = toBody;
    c._fixtures.reserve(c._shapes.circles.size() + c._shapes.polygons.capacity());
}

// Rescales the mass that Box2D derives from the fixtures to the configured one, floored at 0.0001.
// Box2D gives inertia about the body origin, so the share due to the centre's offset is removed,
// the rest scaled, and the offset's share added back for the new mass. With shape mass 2, central
// inertia 0.5 and configured mass 4, the central part becomes 1. Without a solid shape the inertia
// is 0, so torque does not turn the body.
void PhysicsWorld::ApplyMass(Rigidbody2D& rb) {
    rb._massDirty = false;
    b2Body* b = rb._body;
    if (b->GetType() != b2_dynamicBody) return;
    b->ResetMassData();
    b2MassData md;
    b->GetMassData(&md);
    bool hasShape = false;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
        hasShape = hasShape || f->GetDensity() > 0;
    float mass = std::max(rb._mass, 1e-4f);
    if (hasShape && md.mass > 0) {
        // Keep the shapes' distribution, scaled to the body's mass.
        float c2 = b2Dot(md.center, md.center);
        float central = md.I - md.mass * c2;
        md.I = central * (mass / md.mass) + mass * c2;
    } else {
        md.center.SetZero();
        md.I = 0;
    }
    md.mass = mass;
    b->SetMassData(&md);
}

void PhysicsWorld::SyncJoint(HingeJoint2D& j) {
    // The joint's own body only changes when bodies join or leave.
    if (j._ownVersion != _bodiesVersion) {
        j._ownVersion = _bodiesVersion;
        j._own = nullptr;
        j.node()->ForEachComponent<Rigidbody2D>([&](Rigidbody2D* rb) {
            if (rb->_world == this) j._own = rb;
        });
    }
    Rigidbody2D* own = j._own;
    Rigidbody2D* other = j.connectedBody.get();
    if (!own) {
        if (!j._reported) {
            j._reported = true;
            Log::Error("[Physics2D] HingeJoint2D on '" + j.node()->GetPath() +
                       "' needs an active Rigidbody2D on its node");
        }
        DestroyJoint(j);
        return;
    }
    j._reported = false;
    if ((other && other->_world != this) || other == own) {
        DestroyJoint(j);
        return;
    }
    b2Body* a = own->_body;
    b2Body* b = other ? other->_body : _ground;
    int va = own->_residualVersion, vb = other ? other->_residualVersion : 0;
    if (j._joint && j._bodyA == a && j._bodyB == b && j._appliedAnchor == j.anchor &&
        j._appliedConnectedAnchor == j.connectedAnchor && j._appliedAuto == j.autoConfigureConnectedAnchor &&
        j._appliedCollision == j.enableCollision && j._versionA == va && j._versionB == vb)
        return;
    DestroyJoint(j);
    if (j.autoConfigureConnectedAnchor) {
        Vector2 world = j.node()->TransformPoint(j.anchor);
        j.connectedAnchor = other ? other->node()->InverseTransformPoint(world) : world;
    }
    b2RevoluteJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    def.localAnchorA = ToMetres(own->_residual.MultiplyVector(j.anchor));
    def.localAnchorB =
        other ? ToMetres(other->_residual.MultiplyVector(j.connectedAnchor)) : ToMetres(j.connectedAnchor);
    def.referenceAngle = b->GetAngle() - a->GetAngle();
    def.collideConnected = j.enableCollision;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&j);
    j._joint = _world->CreateJoint(&def);
    j._bodyA = a;
    j._bodyB = b;
    j._appliedAnchor = j.anchor;
    j._appliedConnectedAnchor = j.connectedAnchor;
    j._appliedAuto = j.autoConfigureConnectedAnchor;
    j._appliedCollision = j.enableCollision;
    j._versionA = va;
    j._versionB = vb;
}

void PhysicsWorld::DestroyFixtures(Collider2D& c) {
    if (c._fixtureBody)
        for (b2Fixture* f : c._fixtures)
            c._fixtureBody->DestroyFixture(f);
    c._fixtures.clear();
    // Clearing the body makes the next SyncCollider see a mismatch and rebuild.
    c._fixtureBody = nullptr;
}

void PhysicsWorld::DestroyJoint(HingeJoint2D& j) {
    if (j._joint) _world->DestroyJoint(j._joint);
    j._joint = nullptr;
    j._bodyA = j._bodyB = nullptr;
}

// Compares the ends stored at creation, because connectedBody may have been changed since.
void PhysicsWorld::DestroyJointsOf(b2Body* body) {
    for (HingeJoint2D* j : _joints)
        if (j->_joint && (j->_bodyA == body || j->_bodyB == body)) DestroyJoint(*j);
}

// --- stepping ---

void PhysicsWorld::Step(float seconds) {
    Sync();
    _world->Step(seconds, VELOCITY_ITERATIONS, POSITION_ITERATIONS);
    WriteBack();
    Scene::MarkChanged();  // poses moved nodes
    DispatchTriggers();
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody2D* rb : _bodies) {
        b2Body* b = rb->_body;
        if (!b->IsEnabled() || b->GetType() == b2_staticBody) continue;
        b2Vec2 p = b->GetPosition();
        float angle = b->GetAngle();
        // A sleeping body keeps exactly the values last stored, so its node is left untouched.
        if (p.x == rb->_syncedPosition.x && p.y == rb->_syncedPosition.y && angle == rb->_syncedAngle)
            continue;
        Node* n = rb->node();
        // A mirrored parent turns the node the other way.
        float sign = n->parent() && n->parent()->localToWorld().Determinant() < 0 ? -1.0f : 1.0f;
        // Adds the turn since the last sync instead of setting an absolute angle, so a local
        // rotation beyond 360 degrees survives. A turn of 0.1 rad adds about 5.73 degrees, or
        // subtracts them under a mirrored parent.
        n->localRotation = rb->_syncedLocalRotation + sign * (angle - rb->_syncedAngle) * Rad2Deg;
        n->SetPosition(ToUnits(p));
        // Reading the matrix back keeps SyncBody from taking the simulated move for one made by
        // code and teleporting the body.
        rb->_syncedWorld = n->localToWorld();
        rb->_syncedLocalRotation = n->localRotation;
        rb->_syncedAngle = angle;
        rb->_syncedPosition = {p.x, p.y};
    }
}

// Counts fixture contacts for each collider pair, as one collider may have several fixtures. With
// three overlapping pieces the count runs 1, 2, 3, and just the first queues an event. Box2D is
// locked during a step, so handlers are not called from here.
void PhysicsWorld::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    if (!fa->IsSensor() && !fb->IsSensor()) return;
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b || a == b) return;
    auto key = PairKey(*a, *b);
    auto it = FindPair(key);
    if (it == _touchingPairs.end() || it->key != key) it = _touchingPairs.insert(it, {key, 0});
    if (++it->contacts == 1) _pendingTriggers.push_back({a, b});
}

// Returns the insertion point on a miss, so inserting there keeps the vector sorted; callers must
// compare the key before using the entry.
std::vector<PhysicsWorld::TouchingPair>::iterator PhysicsWorld::FindPair(
    const std::pair<std::int64_t, std::int64_t>& key) {
    return std::lower_bound(_touchingPairs.begin(), _touchingPairs.end(), key,
                            [](const TouchingPair& p, const auto& k) { return p.key < k; });
}

// The pair is removed when its last fixture contact ends, so a later overlap counts as a new
// enter. Box2D also calls this when a touching fixture is destroyed outside a step.
void PhysicsWorld::EndContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    if (!fa->IsSensor() && !fb->IsSensor()) return;
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b) return;
    auto key = PairKey(*a, *b);
    auto it = FindPair(key);
    if (it != _touchingPairs.end() && it->key == key && --it->contacts <= 0) _touchingPairs.erase(it);
}

// Reads the layers applied at the last sync, not the nodes' current ones, so the answer stays
// stable within a step. Fixtures without a collider and layers outside 0..31 are let through.
bool PhysicsWorld::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b) return true;
    int la = a->_appliedLayer, lb = b->_appliedLayer;
    if (la < 0 || la >= 32 || lb < 0 || lb >= 32) return true;
    return ((_ignore[static_cast<std::size_t>(la)] >> lb) & 1u) == 0;
}

namespace {
void Deliver(Collider2D& collider, const Ref<Collider2D>& other) {
    Node* nodes[2] = {collider.node(), nullptr};
    if (Rigidbody2D* rb = collider.attachedRigidbody(); rb && rb->node() != collider.node())
        nodes[1] = rb->node();
    // The handlers' list keeps its buffer from one trigger to the next; a handler that makes the
    // world deliver again meanwhile starts from an empty one.
    static std::vector<Ref<Component>> scratch;
    std::vector<Ref<Component>> handlers = std::move(scratch);
    for (Node* n : nodes) {
        if (!n) continue;
        handlers.clear();
        n->ForEachComponent<ITriggerHandler2D>([&](ITriggerHandler2D* h) {
            if (auto* comp = dynamic_cast<Component*>(h)) handlers.emplace_back(comp);
        });
        for (auto& ref : handlers) {
            Component* comp = ref.get();
            Collider2D* o = other.get();
            if (!comp || !o || !comp->isActiveAndEnabled() || !o->isActiveAndEnabled()) continue;
            Scene::MarkChanged();
            dynamic_cast<ITriggerHandler2D*>(comp)->OnTriggerEnter2D(o);
        }
    }
    handlers.clear();
    scratch = std::move(handlers);
}
}  // namespace

void PhysicsWorld::DispatchTriggers() {
    if (_pendingTriggers.empty()) return;
    // Events queued while handlers run land in the emptied list and wait for the next dispatch.
    _dispatching.swap(_pendingTriggers);
    for (auto& ev : _dispatching) {
        Collider2D* a = ev.a.get();
        Collider2D* b = ev.b.get();
        // A collider that left the simulation in an earlier handler reports nothing more.
        if (!a || !b || a->_world != this || b->_world != this) continue;
        Deliver(*a, ev.b);
        // Looked up again, because the first side's handlers may have destroyed or disabled either
        // collider.
        if ((a = ev.a.get()) && a->_world == this && ev.b && ev.b->_world == this) Deliver(*ev.b, ev.a);
    }
    _dispatching.clear();
}

// --- settings ---

Vector2 PhysicsWorld::gravity() const {
    return ToUnits(_world->GetGravity());
}

void PhysicsWorld::SetGravity(Vector2 gravity) {
    _world->SetGravity(ToMetres(gravity));
    for (Rigidbody2D* rb : _bodies)
        rb->_body->SetAwake(true);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Log::Error("[Physics2D] IgnoreLayerCollision: layer out of range (" + std::to_string(a) + ", " +
                   std::to_string(b) + ")");
        return;
    }
    auto set = [&](int x, int y) {
        std::uint32_t bit = 1u << y;
        auto& row = _ignore[static_cast<std::size_t>(x)];
        row = ignore ? (row | bit) : (row & ~bit);
    };
    set(a, b);
    set(b, a);
    _matrixChanged = true;
    _synced = false;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return ((_ignore[static_cast<std::size_t>(a)] >> b) & 1u) != 0;
}

// --- queries ---

bool PhysicsWorld::SyncedStill(const Collider2D& c) const {
    if (c._world != this) return true;
    if (c.ShapeChanged() || c.isTrigger != c._appliedTrigger || c.node()->layer() != c._appliedLayer)
        return false;
    if (const Rigidbody2D* rb = c._attached) {
        if (rb->_settingsDirty || !SameMatrix(rb->node()->localToWorld(), rb->_syncedWorld)) return false;
        return rb->node() == c.node() ||
               SameMatrix(rb->_residual * ChainTo(c.node(), rb->node()), c._appliedToBody);
    }
    return !c._ownBody || SameMatrix(c.node()->localToWorld(), c._ownSyncedWorld);
}

bool PhysicsWorld::IsTouching(const Collider2D& a, const Collider2D& b) {
    SyncForQuery(&a, &b);
    if (a._world != this || b._world != this || &a == &b) return false;
    for (b2Fixture* fa : a._fixtures) {
        if (!fa->GetBody()->IsEnabled()) return false;
        for (b2Fixture* fb : b._fixtures) {
            if (!fb->GetBody()->IsEnabled()) return false;
            for (int ia = 0; ia < fa->GetShape()->GetChildCount(); ++ia)
                for (int ib = 0; ib < fb->GetShape()->GetChildCount(); ++ib)
                    if (BoxesMayMeet(fa->GetAABB(ia), fb->GetAABB(ib)) &&
                        b2TestOverlap(fa->GetShape(), ia, fb->GetShape(), ib, fa->GetBody()->GetTransform(),
                                      fb->GetBody()->GetTransform()))
                        return true;
        }
    }
    return false;
}

std::vector<RaycastHit2D> PhysicsWorld::CircleCast(Vector2 origin, float radius, Vector2 direction,
                                                   float distance, std::uint32_t layerMask) {
    SyncForQuery();
    std::vector<RaycastHit2D> hits;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || std::isnan(distance)) return hits;
    float len = direction.magnitude();
    if (!std::isfinite(distance) || distance > MAX_CAST_DISTANCE) distance = MAX_CAST_DISTANCE;
    bool cast = len > 1e-6f && distance > 0;
    Vector2 unit = cast ? direction / len : Vector2{};
    Vector2 end = origin + unit * (cast ? distance : 0.0f);
    radius = std::max(radius, 0.0f);

    b2CircleShape circle;
    circle.m_radius = radius / Physics2D::UNITS_PER_METRE;
    b2Transform start(ToMetres(origin), b2Rot(0));
    b2AABB box;
    box.lowerBound = ToMetres({std::min(origin.x, end.x) - radius, std::min(origin.y, end.y) - radius});
    box.upperBound = ToMetres({std::max(origin.x, end.x) + radius, std::max(origin.y, end.y) + radius});
    FixtureCollector collector;
    _world->QueryAABB(&collector, box);

    std::vector<std::pair<RaycastHit2D, long long>> found;  // hit, collider order
    for (b2Fixture* f : collector.found) {
        Collider2D* c = ColliderOf(f);
        if (!c || c->_world != this) continue;
        int layer = c->_appliedLayer;
        if (layer < 0 || layer >= 32 || ((layerMask >> layer) & 1u) == 0) continue;
        const b2Shape* shape = f->GetShape();
        const b2Transform& xf = f->GetBody()->GetTransform();
        for (int child = 0; child < shape->GetChildCount(); ++child) {
            RaycastHit2D hit;
            hit.collider = c;
            if (b2TestOverlap(&circle, 0, shape, child, start, xf)) {
                b2DistanceInput in;
                in.proxyA.Set(&circle, 0);
                in.proxyB.Set(shape, child);
                in.transformA = start;
                in.transformB = xf;
                in.useRadii = false;
                b2SimplexCache cache;
                cache.count = 0;
                b2DistanceOutput out;
                b2Distance(&out, &cache, &in);
                hit.point = ToUnits(out.pointB);
                hit.normal = (origin - hit.point).normalized();
            } else if (cast) {
                b2ShapeCastInput in;
                in.proxyA.Set(shape, child);
                in.proxyB.Set(&circle, 0);
                in.transformA = xf;
                in.transformB = start;
                in.translationB = ToMetres(unit * distance);
                b2ShapeCastOutput out;
                if (!b2ShapeCast(&out, &in) || out.lambda > 1) continue;
                hit.fraction = out.lambda;
                hit.distance = out.lambda * distance;
                hit.point = ToUnits(out.point);
                hit.normal = {out.normal.x, out.normal.y};
                if (Vector2::Dot(hit.normal, unit) > 0) hit.normal = -hit.normal;
            } else {
                continue;
            }
            auto same =
                std::find_if(found.begin(), found.end(), [c](auto& e) { return e.first.collider == c; });
            if (same == found.end()) {
                found.push_back({hit, c->_seq});
            } else if (hit.fraction < same->first.fraction) {
                same->first = hit;
            }
        }
    }
    std::stable_sort(found.begin(), found.end(), [](auto& x, auto& y) {
        return x.first.fraction != y.first.fraction ? x.first.fraction < y.first.fraction
                                                    : x.second < y.second;
    });
    hits.reserve(found.size());
    for (auto& e : found)
        hits.push_back(e.first);
    return hits;
}

std::vector<Collider2D*> PhysicsWorld::OverlapPoint(Vector2 point, std::uint32_t layerMask) {
    SyncForQuery();
    std::vector<Collider2D*> out;
    b2Vec2 p = ToMetres(point);
    b2AABB box;
    box.lowerBound = p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = p + b2Vec2(1e-4f, 1e-4f);
    FixtureCollector collector;
    _world->QueryAABB(&collector, box);
    for (b2Fixture* f : collector.found) {
        Collider2D* c = ColliderOf(f);
        if (!c || c->_world != this) continue;
        int layer = c->_appliedLayer;
        if (layer < 0 || layer >= 32 || ((layerMask >> layer) & 1u) == 0) continue;
        if (f->TestPoint(p) && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](Collider2D* x, Collider2D* y) { return x->_seq < y->_seq; });
    return out;
}

}  // namespace engine
