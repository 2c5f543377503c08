#pragma once
// Class-wide access to the 2D physics world of the current Engine (one world per Engine, created on
// first use and stepped as a FixedStep hook: 0.02 s steps from the engine's accumulator, after the
// components' FixedUpdate). Box2D underneath; the same inputs in the same order give the same poses.
//
// Units: the API speaks canvas units (the 720 x 1280 reference canvas, y up); the simulation runs
// in metres with UNITS_PER_METRE canvas units to the metre. Default gravity is 9.81 m/s^2 down,
// that is (0, -981) canvas units/s^2, so a pane falls the height of the board in about half a second.
//
// Layers are node layers (engine::Layers); a layer mask has bit (1 << layer) set for each layer.

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/Math.h"

namespace engine {

class Collider2D;

struct RaycastHit2D {
    Collider2D* collider = nullptr;  // valid until the end of the frame; look up components through its node
    Vector2 point;                   // world canvas units
    Vector2 normal;
    float distance = 0;  // canvas units along the cast (0 for shapes under the start)
    float fraction = 0;  // distance / cast distance
};

// Layers of a board of stacked floors, named by the game at start-up. Each stacked layer meets only
// itself; the probe layer (triggers that detect without pushing) meets every stacked layer but
// not itself; the limit layer meets every stacked layer and nothing else among these.
struct StackedLayerPlan {
    int firstLayer = 8;                // the first stacked layer; the others follow it
    std::vector<std::string> stacked;  // names, one per stacked layer, from firstLayer up
    std::string probe;                 // on the layer after the stacked ones
    std::string limit;                 // on the layer after the probe
};

class Physics2D {
public:
    static constexpr float UNITS_PER_METRE = 100.0f;
    static constexpr std::uint32_t ALL_LAYERS = 0xFFFFFFFFu;
    static constexpr float FIXED_STEP = 0.02f;  // seconds, the engine's fixed step

    // Canvas units per s^2.
    static Vector2 gravity();
    static void SetGravity(Vector2 gravity);

    // The collision matrix: colliders on layers a and b meet unless ignored. Symmetric.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    // Mask of the named layers (unknown names are skipped).
    static std::uint32_t GetMask(std::initializer_list<std::string_view> layerNames);

    // Names the plan's layers and sets their part of the matrix. std::invalid_argument when a
    // name is empty or the layers do not fit in 0..31.
    static void SetupStackedLayers(const StackedLayerPlan& plan);

    // Shapes overlap now (b2TestOverlap of their fixtures; triggers included, matrix not consulted).
    // False when either collider has no simulated shape.
    static bool IsTouching(const Collider2D& a, const Collider2D& b);
    // Every collider whose shape overlaps the circle; in collider creation order.
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 point, float radius,
                                                     std::uint32_t layerMask = ALL_LAYERS);
    // Every collider the circle touches while moving from origin along direction for distance;
    // a zero direction or distance is an overlap test. Sorted by distance, then creation order.
    static std::vector<RaycastHit2D> CircleCastAll(Vector2 origin, float radius, Vector2 direction,
                                                   float distance = std::numeric_limits<float>::infinity(),
                                                   std::uint32_t layerMask = ALL_LAYERS);
    // The first collider (creation order) containing the point, or nullptr.
    static Collider2D* OverlapPoint(Vector2 point, std::uint32_t layerMask = ALL_LAYERS);
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point, std::uint32_t layerMask = ALL_LAYERS);

    // Pushes node transforms and component changes into the world. Done before each step and
    // before a query, except that queries share one sync while the scene cannot have changed
    // (no frame callback or node setter ran since; see Scene::changeStamp). IsTouching also checks
    // its own pair. Code that writes transform or shape fields directly and then casts or
    // overlaps in the same call syncs first with this.
    static void SyncTransforms();
    // One step of `seconds` outside the frame loop (benchmarks, tools): sync, step, write poses
    // back, deliver trigger enters.
    static void Simulate(float seconds = FIXED_STEP);

    // Starts a new Box2D world with the bodies, colliders and joints registered now, as if each had
    // just been created in registration order (poses from their nodes, velocities kept, awake):
    // what came and went before (proxy ids, contact order, sleep timers) no longer steers the
    // simulation. Not during a step.
    static void RenewWorld();

    // Bodies, colliders and joints in the simulation now (tests and diagnostics).
    static int bodyCount();
    static int jointCount();
};

}  // namespace engine
