// Cost of the board's physics: 60 dynamic panes on 10 floors held by 150 hinge joints (screws with
// trigger circles), stepped as the engine's fixed step does, queried as taps do and rebuilt as
// panes and games come and go.
#include <benchmark/benchmark.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "config/LayerName.h"
#include "engine/Engine.h"
#include "engine/Layers.h"
#include "engine/Node.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;

namespace {

// The raw pointers belong to the engine's scene and are valid only as long as it lives. Moving a
// Board keeps them good, since the engine itself stays on the heap. Entry i of panes and of
// paneColliders is the same pane, on floor i / 6.
struct Board {
    std::unique_ptr<Engine> engine;
    std::vector<Node*> panes;
    std::vector<CircleCollider2D*> screws;
    std::vector<Collider2D*> paneColliders;
};

// swinging: every pane loses all screws but one, so the whole board keeps moving.
Board MakeBoard(bool swinging) {
    Board b;
    b.engine = std::make_unique<Engine>(EngineSettings{.headless = true}, std::make_unique<VirtualClock>());
    // The layer plan comes before the lookups by name and the SetLayer calls below. It is shared
    // state, which each benchmark drops with Layers::Reset at its end.
    Physics2D::SetupStackedLayers(torqly::LayerName::Plan());
    int screwLayer = Layers::NameToLayer(torqly::LayerName::Screw);
    int joints = 0;
    for (int i = 0; i < 60; ++i) {
        int floor = i / 6;
        Node* root = Node::Create("TQ_Glass_" + std::to_string(i));
        root->anchoredPosition = {(i % 6) * 110.0f - 275, 300 - floor * 60.0f};
        Node* body = Node::Create("Body", root);
        body->SetLayer(torqly::LayerName::FIRST_FLOOR + floor);
        // Angles stay between -45 and 44: pane 3 gets 111 % 90 - 45 = -24.
        body->localRotation = (i * 37) % 90 - 45.0f;
        if (i % 2) body->localScale = {-1, 1};
        Rigidbody2D* rb = body->AddComponent<Rigidbody2D>();
        // The point (0, 10) dips below the edge at y = 30, which makes the outline concave.
        body->AddComponent<PolygonCollider2D>()->points = {{-90, -30}, {90, -30}, {90, 30}, {20, 30},
                                                           {0, 10},    {-20, 30}, {-90, 30}};
        b.paneColliders.push_back(body->GetComponent<Collider2D>());
        // Takes a third hole only while two remain for each later pane, so the total is exactly
        // 150. Pane 29 has 87 + 3 <= 90 and gets three; pane 30 has 90 + 3 > 92 and gets two. That
        // is 30 * 3 + 30 * 2.
        int holes = (joints + 3 <= 150 - 2 * (59 - i)) ? 3 : 2;
        for (int h = 0; h < holes; ++h) {
            Vector2 local{-70.0f + 70.0f * h, 0};
            Node* screw = Node::Create("Screw", root);
            screw->SetLayer(screwLayer);
            // Needs the pane's rotation and mirroring already set. The screw then lies on the same
            // point as connectedAnchor, and the joint starts without a gap to close.
            screw->SetPosition(body->TransformPoint(local));
            // Kinematic bodies do not fall under gravity, so the screws stay put and carry the
            // panes.
            screw->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
            auto* c = screw->AddComponent<CircleCollider2D>();
            c->radius = 15;
            c->isTrigger = true;
            auto* j = screw->AddComponent<HingeJoint2D>();
            j->autoConfigureConnectedAnchor = false;
            j->connectedBody = rb;
            j->connectedAnchor = local;
            // Only the joint at local x = -70 stays enabled, so the pane hangs off its centre. The
            // screws and their trigger circles remain.
            if (swinging && h > 0) j->SetEnabled(false);
            b.screws.push_back(c);
            ++joints;
        }
        b.panes.push_back(root);
    }
    Node* deadline = Node::Create("Deadline");
    deadline->SetLayer(Layers::NameToLayer(torqly::LayerName::Deadline));
    deadline->anchoredPosition = {0, -900};
    auto* trigger = deadline->AddComponent<BoxCollider2D>();
    trigger->size = {2000, 100};
    trigger->isTrigger = true;
    // The screw and hammer benchmarks query the board without stepping it again, so this is the
    // one step that precedes their queries.
    Physics2D::Simulate();
    return b;
}

void BM_PhysicsStep(benchmark::State& state) {
    Board b = MakeBoard(state.range(0) != 0);
    // Untimed steps take the board past its first moments before measuring.
    for (int i = 0; i < 25; ++i)
        Physics2D::Simulate();
    for (auto _ : state)
        Physics2D::Simulate();
    state.counters["joints"] = Physics2D::jointCount();
    state.counters["bodies"] = Physics2D::bodyCount();
    Layers::Reset();
}
BENCHMARK(BM_PhysicsStep)->Arg(0)->Arg(1)->ArgName("swinging")->Unit(benchmark::kMicrosecond);

// One screw tap: the screw against every pane of the floors above it.
void BM_ScrewBlockedTest(benchmark::State& state) {
    Board b = MakeBoard(false);
    // The last screw holds pane 59, on floor 9.
    CircleCollider2D* screw = b.screws.back();
    for (auto _ : state) {
        bool blocked = false;
        // The bound p + 6 < 60 stops at pane 53, leaving out the screw's own floor. The first
        // touch also ends the search, so the cost depends on where it occurs.
        for (std::size_t p = 0; p + 6 < b.paneColliders.size() && !blocked; ++p)
            blocked = Physics2D::IsTouching(*screw, *b.paneColliders[p]);
        benchmark::DoNotOptimize(blocked);
    }
    Layers::Reset();
}
BENCHMARK(BM_ScrewBlockedTest)->Unit(benchmark::kMicrosecond);

// One hammer press: every collider under a circle.
void BM_HammerOverlap(benchmark::State& state) {
    Board b = MakeBoard(false);
    // With zero direction and distance the cast does not travel and amounts to an overlap test at
    // (0, 100).
    for (auto _ : state)
        benchmark::DoNotOptimize(Physics2D::CircleCastAll({0, 100}, 10, {0, 0}, 0));
    Layers::Reset();
}
BENCHMARK(BM_HammerOverlap)->Unit(benchmark::kMicrosecond);

// A pane taken out and put back in another frame (mirrored, scaled), as panes reused from game to
// game come back: its outline is split again in the new frame and its fixtures and joints made.
void BM_PaneRejoins(benchmark::State& state) {
    Board b = MakeBoard(false);
    Node* body = b.paneColliders.front()->node();
    const Vector2 scales[] = {{1, 1}, {-1, 1}, {1.1f, 0.9f}, {-0.9f, 1.2f}};
    std::size_t pose = 0;
    for (auto _ : state) {
        body->SetActive(false);
        body->localScale = scales[pose++ % std::size(scales)];
        body->SetActive(true);
        Physics2D::SyncTransforms();
    }
    Layers::Reset();
}
BENCHMARK(BM_PaneRejoins)->Unit(benchmark::kMicrosecond);

// A new game's world: the board's bodies, fixtures and joints made again in a fresh Box2D world.
void BM_RenewWorld(benchmark::State& state) {
    Board b = MakeBoard(false);
    for (auto _ : state) {
        Physics2D::RenewWorld();
        Physics2D::SyncTransforms();
    }
    state.counters["bodies"] = Physics2D::bodyCount();
    Layers::Reset();
}
BENCHMARK(BM_RenewWorld)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
