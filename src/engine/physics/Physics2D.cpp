#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <stdexcept>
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

// Layers 3 and 5 give 8 + 32 = 40. With no known name the mask is 0, which matches no layer.
std::uint32_t Physics2D::GetMask(std::initializer_list<std::string_view> layerNames) {
    std::uint32_t mask = 0;
    for (std::string_view name : layerNames)
        if (int layer = Layers::NameToLayer(name); layer >= 0 && layer < 32) mask |= 1u << layer;
    return mask;
}

// With firstLayer 8 and three stacked names, the stacked layers are 8, 9 and 10, the probe 11 and
// the limit 12. Both checks run before the first change, so a rejected plan leaves names and
// matrix untouched.
void Physics2D::SetupStackedLayers(const StackedLayerPlan& plan) {
    const int count = static_cast<int>(plan.stacked.size());
    const int first = plan.firstLayer, probe = first + count, limit = probe + 1;
    if (first < 0 || count == 0 || limit >= Layers::Count)
        throw std::invalid_argument("[Physics2D] stacked layers do not fit in 0..31");
    auto named = [](const std::string& name) { return !name.empty(); };
    if (!std::all_of(plan.stacked.begin(), plan.stacked.end(), named) || !named(plan.probe) ||
        !named(plan.limit))
        throw std::invalid_argument("[Physics2D] a stacked layer plan names every layer");
    for (int i = 0; i < count; ++i)
        Layers::SetName(first + i, plan.stacked[static_cast<std::size_t>(i)]);
    Layers::SetName(probe, plan.probe);
    Layers::SetName(limit, plan.limit);
    for (int i = 0; i < count; ++i) {
        // Just the diagonal stays enabled, so a stacked layer meets itself and no other stacked
        // layer.
        for (int j = 0; j < count; ++j)
            IgnoreLayerCollision(first + i, first + j, i != j);
        IgnoreLayerCollision(probe, first + i, false);
        IgnoreLayerCollision(limit, first + i, false);
    }
    IgnoreLayerCollision(probe, probe, true);
    IgnoreLayerCollision(probe, limit, true);
    IgnoreLayerCollision(limit, limit, true);
}

bool Physics2D::IsTouching(const Collider2D& a, const Collider2D& b) {
    return PhysicsWorld::Current().IsTouching(a, b);
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 point, float radius, std::uint32_t layerMask) {
    std::vector<Collider2D*> out;
    // Zero direction and distance make the cast an overlap test; the hits then share fraction 0,
    // which leaves them in creation order.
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

void Physics2D::RenewWorld() {
    PhysicsWorld::Current().Renew();
}

void Physics2D::Simulate(float seconds) {
    PhysicsWorld::Current().Step(seconds);
}

int Physics2D::bodyCount() {
    return PhysicsWorld::Current().bodyCount();
}

int Physics2D::jointCount() {
    PhysicsWorld& w = PhysicsWorld::Current();
    // Joints are created during a sync, so a count without one would miss hinges just enabled.
    w.Sync();
    return w.jointCount();
}

}  // namespace engine
