#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <string>

#include "engine/Layers.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Vector2 Physics2D::gravity() {
    return PhysicsWorld::Current().gravity();
}

void Physics2D::SetGravity(Vector2 gravity) {
    PhysicsWorld::Current().SetGravity(gravity);
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    PhysicsWorld::Current().IgnoreLayerCollision(a, b, ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
    return PhysicsWorld::Current().GetIgnoreLayerCollision(a, b);
}

std::uint32_t Physics2D::GetMask(std::initializer_list<std::string_view> layerNames) {
    std::uint32_t mask = 0;
    for (std::string_view name : layerNames)
        if (int layer = Layers::NameToLayer(name); layer >= 0 && layer < 32) mask |= 1u << layer;
    return mask;
}

void Physics2D::SetupFloorLayers(int floorCount) {
    floorCount = std::clamp(floorCount, 1, 10);
    const int screw = FIRST_FLOOR_LAYER + 10, deadline = screw + 1;
    for (int i = 0; i < floorCount; ++i) {
        std::string name = "f";
        name += std::to_string(i + 1);
        Layers::SetName(FIRST_FLOOR_LAYER + i, std::move(name));
    }
    Layers::SetName(screw, std::string(SCREW_LAYER));
    Layers::SetName(deadline, std::string(DEADLINE_LAYER));
    for (int i = 0; i < floorCount; ++i) {
        for (int j = 0; j < floorCount; ++j)
            IgnoreLayerCollision(FIRST_FLOOR_LAYER + i, FIRST_FLOOR_LAYER + j, i != j);
        IgnoreLayerCollision(screw, FIRST_FLOOR_LAYER + i, false);
        IgnoreLayerCollision(deadline, FIRST_FLOOR_LAYER + i, false);
    }
    IgnoreLayerCollision(screw, screw, true);
    IgnoreLayerCollision(screw, deadline, true);
    IgnoreLayerCollision(deadline, deadline, true);
}

bool Physics2D::IsTouching(const Collider2D& a, const Collider2D& b) {
    return PhysicsWorld::Current().IsTouching(a, b);
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 point, float radius, std::uint32_t layerMask) {
    std::vector<Collider2D*> out;
    for (const auto& hit : PhysicsWorld::Current().CircleCast(point, radius, {}, 0, layerMask))
        out.push_back(hit.collider);
    return out;
}

std::vector<RaycastHit2D> Physics2D::CircleCastAll(Vector2 origin, float radius, Vector2 direction,
                                                   float distance, std::uint32_t layerMask) {
    return PhysicsWorld::Current().CircleCast(origin, radius, direction, distance, layerMask);
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, std::uint32_t layerMask) {
    auto all = PhysicsWorld::Current().OverlapPoint(point, layerMask);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, std::uint32_t layerMask) {
    return PhysicsWorld::Current().OverlapPoint(point, layerMask);
}

void Physics2D::SyncTransforms() {
    PhysicsWorld::Current().Sync();
}

void Physics2D::Simulate(float seconds) {
    PhysicsWorld::Current().Step(seconds);
}

int Physics2D::bodyCount() {
    return PhysicsWorld::Current().bodyCount();
}

int Physics2D::jointCount() {
    PhysicsWorld& w = PhysicsWorld::Current();
    w.Sync();
    return w.jointCount();
}

}  // namespace engine
