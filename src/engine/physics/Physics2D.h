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

class Physics2D {
public:
    static constexpr float UNITS_PER_METRE = 100.0f;
    static constexpr std::uint32_t ALL_LAYERS = 0xFFFFFFFFu;
    static constexpr float FIXED_STEP = 0.02f;  // seconds, the engine's fixed step
    // Layer names SetupFloorLayers gives.
    static constexpr std::string_view SCREW_LAYER = "Screw";
    static constexpr std::string_view DEADLINE_LAYER = "Deadline";
    static constexpr int FIRST_FLOOR_LAYER = 8;  // "f1" is layer 8, "f10" layer 17

    // Canvas units per s^2.
    static Vector2 gravity();
    static void SetGravity(Vector2 gravity);

    // The collision matrix: colliders on layers a and b meet unless ignored. Symmetric.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    // Mask of the named layers (unknown names are skipped).
    static std::uint32_t GetMask(std::initializer_list<std::string_view> layerNames);

    // Names layers "f1".."f<floorCount>" (from FIRST_FLOOR_LAYER), SCREW_LAYER and DEADLINE_LAYER
    // after them, and sets the matrix: floors meet only themselves; screws meet every floor (their
    // colliders are triggers, so they detect panes without pushing them) but no other screw; the
    // deadline meets every floor and nothing else on these layers. floorCount 1..10.
    static void SetupFloorLayers(int floorCount = 10);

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

    // Pushes node transforms and component changes into the world (done before each step and
    // before every query; call it only to inspect the world between steps).
    static void SyncTransforms();
    // One step of `seconds` outside the frame loop (benchmarks, tools): sync, step, write poses
    // back, deliver trigger enters.
    static void Simulate(float seconds = FIXED_STEP);

    // Bodies, colliders and joints in the simulation now (tests and diagnostics).
    static int bodyCount();
    static int jointCount();
};

}  // namespace engine
