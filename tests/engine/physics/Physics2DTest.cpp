#include "engine/physics/Physics2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Layers.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Ten stacked floors with screws and a deadline, named as a game names them.
StackedLayerPlan BoardLayers() {
    // Twelve names take consecutive layers. From layer 8, where the tests find "f1", the floors
    // reach 17, the probe gets 18 and the limit 19.
    StackedLayerPlan plan;
    for (int i = 1; i <= 10; ++i)
        plan.stacked.push_back("f" + std::to_string(i));
    plan.probe = "Screw";
    plan.limit = "Deadline";
    return plan;
}

// Keeps a list instead of a number, repeats included, so a test can tell both who entered and how
// often.
class TriggerCounter : public Component, public ITriggerHandler2D {
    TORQLY_COMPONENT(TriggerCounter)
public:
    std::vector<Ref<Collider2D>> entered;
    void OnTriggerEnter2D(Collider2D* other) override { entered.emplace_back(other); }
};

class Physics2DTest : public testsupport::EngineFixture {
protected:
    // A pane: root node with a dynamic body on "Body" and a box (or outline) collider there.
    Node* Pane(const char* name, Vector2 pos, Vector2 size = {200, 100}, Node* parent = nullptr) {
        Node* n = Node::Create(name, parent);
        n->anchoredPosition = pos;
        // The node's size and the collider's are set apart from each other; only the collider's
        // size matters to the simulation.
        n->sizeDelta = size;
        n->AddComponent<Rigidbody2D>();
        n->AddComponent<BoxCollider2D>()->size = size;
        return n;
    }
    Node* Screw(const char* name, Vector2 pos, Node* parent = nullptr) {
        Node* n = Node::Create(name, parent);
        n->anchoredPosition = pos;
        // Kinematic, so gravity does not move it, and its circle is a trigger, so it notices panes
        // without pushing them.
        n->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
        auto* c = n->AddComponent<CircleCollider2D>();
        c->radius = 15;
        c->isTrigger = true;
        return n;
    }
    static Rigidbody2D* Body(Node* n) { return n->GetComponent<Rigidbody2D>(); }
    static Collider2D* Col(Node* n) { return n->GetComponent<Collider2D>(); }
};

TEST_F(Physics2DTest, PaneOnOneHingeSwingsAndComesToRestBelowItsPivot) {
    Node* pane = Pane("Pane", {0, 0});
    // Without drag the pane would go on swinging; with it, the motion dies out within the time
    // simulated below.
    Body(pane)->SetAngularDrag(1.5f);
    Node* screw = Screw("Screw", {80, 0});
    auto* joint = screw->AddComponent<HingeJoint2D>();
    // The joint sits on the screw, so the screw's position is the pivot. The pane's centre is 80
    // units from it, and at rest the centre hangs straight below: x stays at 80, y goes to -80 and
    // the pane stands at 90 degrees.
    joint->connectedBody = Body(pane);

    Advance(0.5);
    EXPECT_EQ(Physics2D::jointCount(), 1);
    EXPECT_GT(pane->rotation(), 20.0f) << "the free end swings down";
    EXPECT_GT(std::fabs(Body(pane)->angularVelocity()), 10.0f);
    EXPECT_NEAR(joint->connectedAnchor.x, 80, 1e-3) << "auto-configured where the pivot was";

    Advance(15);
    Vector2 p = pane->position();
    EXPECT_NEAR(p.x, 80, 2.0f);
    EXPECT_NEAR(p.y, -80, 2.0f) << "hangs its half length below the pivot";
    // Adding 360 before taking the remainder brings a negative angle into range, so -270 also
    // reads as 90.
    EXPECT_NEAR(std::fmod(pane->rotation() + 360, 360), 90, 2.0f);
    EXPECT_LT(std::fabs(Body(pane)->angularVelocity()), 3.0f);
    // The node shows exactly where the body is.
    EXPECT_NEAR(Body(pane)->position().x, p.x, 1e-3);
    EXPECT_NEAR(Body(pane)->position().y, p.y, 1e-3);
}

TEST_F(Physics2DTest, LoosePaneFallsThroughTriggerWhichReportsItOnce) {
    // A concave pane: several convex fixtures, still one enter.
    Node* pane = Node::Create("Pane");
    pane->AddComponent<Rigidbody2D>();
    // A U shape, 200 wide, with a notch cut in from the top. It has to be split into convex parts,
    // and each of them crosses the trigger on the way down.
    pane->AddComponent<PolygonCollider2D>()->points = {{-100, -50}, {100, -50}, {100, 50}, {50, 50},
                                                       {50, 0},     {-50, 0},   {-50, 50}, {-100, 50}};
    Node* grey = Pane("GreyPane", {400, 0});
    Body(grey)->SetSimulated(false);
    Node* deadline = Node::Create("Deadline");
    deadline->anchoredPosition = {0, -700};
    auto* trigger = deadline->AddComponent<BoxCollider2D>();
    trigger->size = {2000, 100};
    trigger->isTrigger = true;
    auto* counter = deadline->AddComponent<TriggerCounter>();

    // The trigger's top edge is at -700 + 50 = -650, which the pane has not yet reached after this
    // short fall.
    Advance(0.3);
    EXPECT_TRUE(counter->entered.empty());
    Advance(1.5);
    ASSERT_EQ(counter->entered.size(), 1u);
    EXPECT_EQ(counter->entered[0].get(), Col(pane));
    EXPECT_LT(pane->position().y, -800.0f) << "a trigger never holds what it detects";
    EXPECT_EQ(grey->position().y, 0.0f) << "an unsimulated body stays put";
}

TEST_F(Physics2DTest, TriggerReportsEachNewTouchOfEachPair) {
    Node* zone = Node::Create("Zone");
    auto* trigger = zone->AddComponent<BoxCollider2D>();
    trigger->size = {400, 400};
    trigger->isTrigger = true;
    auto* counter = zone->AddComponent<TriggerCounter>();
    Node* a = Pane("A", {2000, 0});
    Node* b = Pane("B", {-2000, 0});
    // Without gravity the panes stay where the test puts them, so entering and leaving depends on
    // the moves below alone.
    for (Node* n : {a, b})
        Body(n)->SetGravityScale(0);
    // Counts the reports caused by one pane's collider, repeats included.
    auto enters = [&](Node* n) {
        return std::count_if(counter->entered.begin(), counter->entered.end(),
                             [&](const Ref<Collider2D>& c) { return c.get() == Col(n); });
    };
    // B stays in while A comes, leaves and comes back: every arrival reports, a stay does not.
    b->anchoredPosition = {0, 0};
    Advance(0.1);
    // At x = 2000 the pane is far outside the zone, which ends at 200, so each trip is one full
    // arrival and departure. The pauses let the simulation notice both.
    for (int trip = 0; trip < 2; ++trip) {
        a->anchoredPosition = {0, 0};
        Advance(0.1);
        a->anchoredPosition = {2000, 0};
        Advance(0.1);
    }
    EXPECT_EQ(enters(a), 2);
    EXPECT_EQ(enters(b), 1);
}

TEST_F(Physics2DTest, FloorLayersMeetOnlyThemselves) {
    Physics2D::SetupStackedLayers(BoardLayers());
    const int f1 = Layers::NameToLayer("f1"), f2 = Layers::NameToLayer("f2"),
              screw = Layers::NameToLayer("Screw"), deadline = Layers::NameToLayer("Deadline");
    ASSERT_EQ(f1, 8);
    EXPECT_EQ(Layers::NameToLayer("f10"), 17);
    EXPECT_EQ(screw, 18);
    EXPECT_EQ(deadline, 19);
    // True means the pair passes through each other. Floors meet only their own kind, while the
    // probe and the limit meet the floors; the probe does not meet itself.
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(f1, f2));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(f1, f1));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(screw, f2));
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(screw, screw));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(deadline, Layers::NameToLayer("f7")));

    struct Case {
        const char* falling;
        bool lands;
    };
    // The same drop twice: once on the layer of the pane below and once on the neighbouring one.
    // Both boxes are 100 high, so a landing leaves the centres 50 + 50 = 100 apart.
    for (Case c : {Case{"f1", true}, Case{"f2", false}}) {
        SCOPED_TRACE(c.falling);
        Node* below = Pane("Below", {0, 0});
        below->SetLayer(f1);
        // Static, so the lower pane holds its place without any support.
        Body(below)->SetBodyType(RigidbodyType2D::Static);
        Node* above = Pane("Above", {0, 300});
        above->SetLayer(Layers::NameToLayer(c.falling));
        Advance(1.5);
        if (c.lands) {
            EXPECT_NEAR(above->position().y, 100, 2.0f) << "rests on the pane below";
        } else {
            EXPECT_LT(above->position().y, -700.0f) << "falls through";
        }
        // Removed at once so that the next case does not start among the panes of this one.
        Node::DestroyImmediate(below);
        Node::DestroyImmediate(above);
    }
}

TEST_F(Physics2DTest, StackedLayerPlanMustNameEveryLayerAndFit) {
    struct Case {
        const char* what;
        void (*spoil)(StackedLayerPlan&);
    };
    // Each lambda captures nothing and so converts to a plain function pointer that spoils one
    // thing in a valid plan. With firstLayer 23 the twelve names would need layers 23 to 34,
    // beyond the last one, 31.
    for (Case c : {Case{"no stacked layer", [](StackedLayerPlan& p) { p.stacked.clear(); }},
                   Case{"past layer 31", [](StackedLayerPlan& p) { p.firstLayer = 23; }},
                   Case{"negative first layer", [](StackedLayerPlan& p) { p.firstLayer = -1; }},
                   Case{"unnamed floor", [](StackedLayerPlan& p) { p.stacked[3].clear(); }},
                   Case{"unnamed probe", [](StackedLayerPlan& p) { p.probe.clear(); }}}) {
        SCOPED_TRACE(c.what);
        StackedLayerPlan plan = BoardLayers();
        c.spoil(plan);
        EXPECT_THROW(Physics2D::SetupStackedLayers(plan), std::invalid_argument);
    }
    StackedLayerPlan last = BoardLayers();
    // The highest start that fits twelve names: 20 + 11 = 31.
    last.firstLayer = 20;  // the limit lands on layer 31
    Physics2D::SetupStackedLayers(last);
    EXPECT_EQ(Layers::NameToLayer("Deadline"), 31);
}

TEST_F(Physics2DTest, TouchingFollowsThePaneOverAScrew) {
    Physics2D::SetupStackedLayers(BoardLayers());
    Node* pane = Pane("Pane", {0, 0});
    pane->SetLayer(Layers::NameToLayer("f1"));
    Body(pane)->SetGravityScale(0);
    // Centre (60, 20) and radius 15 lie well within the pane, which reaches 100 to each side and
    // 50 up and down.
    Node* screw = Screw("Screw", {60, 20});
    screw->SetLayer(Layers::NameToLayer("Screw"));
    // One frame brings the new nodes into the physics world before the first query.
    Frame();
    EXPECT_TRUE(Physics2D::IsTouching(*Col(screw), *Col(pane)));
    EXPECT_TRUE(Col(pane)->IsTouching(*Col(screw)));
    Advance(0.5);
    EXPECT_EQ(pane->position(), (Vector2{0, 0})) << "the screw's trigger never pushes the pane";

    // The pane now covers y from 150 to 250, and the screw ends at 35.
    pane->anchoredPosition = {0, 200};  // moved by code: seen by the very next query
    EXPECT_FALSE(Physics2D::IsTouching(*Col(screw), *Col(pane)));
    pane->anchoredPosition = {0, 0};
    EXPECT_TRUE(Physics2D::IsTouching(*Col(screw), *Col(pane)));
    // A body that is not simulated touches nothing, even while its node lies over the screw.
    Body(pane)->SetSimulated(false);
    EXPECT_FALSE(Physics2D::IsTouching(*Col(screw), *Col(pane)));
    Body(pane)->SetSimulated(true);
    // Moved away by the simulation.
    Body(pane)->SetVelocity({0, -500});
    Advance(0.5);
    EXPECT_LT(pane->position().y, -200.0f);
    EXPECT_FALSE(Physics2D::IsTouching(*Col(screw), *Col(pane)));
}

// Queries of one call share a sync; a move through a node setter, or a field write followed by
// SyncTransforms, is seen by the very next one.
TEST_F(Physics2DTest, QueriesShareASyncYetSeeMovesMadeThroughTheEngine) {
    Node* pane = Pane("Pane", {0, 0});
    Body(pane)->SetGravityScale(0);
    Frame();
    auto hitsAtOrigin = [] { return Physics2D::CircleCastAll({0, 0}, 5, {0, 0}, 0).size(); };
    EXPECT_EQ(hitsAtOrigin(), 1u);
    pane->SetPosition({500, 0});
    EXPECT_EQ(hitsAtOrigin(), 0u);
    pane->anchoredPosition = {0, 0};
    Physics2D::SyncTransforms();
    EXPECT_EQ(hitsAtOrigin(), 1u);
    Body(pane)->SetSimulated(false);
    EXPECT_EQ(hitsAtOrigin(), 0u);
}

TEST_F(Physics2DTest, OverlapCircleReturnsEveryColliderUnderThePoint) {
    Physics2D::SetupStackedLayers(BoardLayers());
    Node* paneA = Pane("A", {0, 0});
    paneA->SetLayer(Layers::NameToLayer("f2"));
    Node* paneB = Pane("B", {50, 30});
    paneB->SetLayer(Layers::NameToLayer("f1"));
    // Left on the default layer on purpose; the masked query below depends on that.
    Node* screw = Screw("Screw", {20, 10}, paneA);  // a screw under its pane's root
    Node* farAway = Pane("Far", {500, 500});
    Node* grey = Pane("Grey", {0, 0});
    Body(grey)->SetSimulated(false);
    for (Node* n : {paneA, paneB, farAway, grey})
        Body(n)->SetGravityScale(0);

    // The circle covers 0 to 20 on both axes. It meets A, B (-50 to 150 by -20 to 80) and the
    // screw, whose centre is 10 away. The far pane is out of reach and the grey one is not
    // simulated. The hits come in the order the nodes were created, although the screw is a child
    // of A.
    auto hits = Physics2D::OverlapCircleAll({10, 10}, 10);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0], Col(paneA));
    EXPECT_EQ(hits[1], Col(paneB));
    EXPECT_EQ(hits[2], Col(screw));
    EXPECT_EQ(hits[2]->node()->GetComponentInParent<Rigidbody2D>(), Body(screw));
    EXPECT_EQ(hits[2]->node()->parent(), paneA) << "hits lead to their owners through the node tree";

    auto masked = Physics2D::OverlapCircleAll({10, 10}, 10, Physics2D::GetMask({"f1", "Screw"}));
    EXPECT_EQ(masked, (std::vector<Collider2D*>{Col(paneB)})) << "the screw node is on Default";

    // A cast without direction or length acts as an overlap test: the same three colliders, at
    // distance 0.
    auto cast = Physics2D::CircleCastAll({10, 10}, 10, {0, 0});
    ASSERT_EQ(cast.size(), 3u);
    EXPECT_EQ(cast[0].collider, Col(paneA));
    EXPECT_EQ(cast[0].distance, 0.0f);

    // The far pane's lower edge is at 500 - 50 = 450. The circle's front runs 10 ahead of its
    // centre, so the centre travels 440 before contact, and the contact point lies on that edge.
    auto swept = Physics2D::CircleCastAll({500, 0}, 10, {0, 1}, 1000);
    ASSERT_EQ(swept.size(), 1u);
    EXPECT_EQ(swept[0].collider, Col(farAway));
    EXPECT_NEAR(swept[0].distance, 500 - 50 - 10, 1.5f);
    EXPECT_NEAR(swept[0].point.y, 450, 1.5f);
    EXPECT_TRUE(Physics2D::CircleCastAll({500, 0}, 10, {0, -1}, 1000).empty());

    // Only B reaches this far; A ends at x = 100 and y = 50.
    EXPECT_EQ(Physics2D::OverlapPoint({140, 60}), Col(paneB));
    EXPECT_EQ(Physics2D::OverlapPoint({0, -300}), nullptr);
}

TEST_F(Physics2DTest, ForceActsForOneStepInMetreUnits) {
    // With gravity off, the velocities below come from the two pushes alone.
    Physics2D::SetGravity({0, 0});
    Node* a = Pane("A", {0, 0});
    Node* b = Pane("B", {0, 500});
    Frame();  // bodies join the world
    Body(a)->AddForce({5, 0});
    Body(b)->AddForce({5, 0}, ForceMode2D::Impulse);
    // Covers several steps. A force kept on after its first step would add 10 units/s in each, so
    // a result of 10 shows that it was dropped after one.
    Advance(0.1);
    // 5 N on 1 kg for one 0.02 s step: 0.1 m/s = 10 units/s. 5 N s: 5 m/s.
    EXPECT_NEAR(Body(a)->velocity().x, 10, 1e-3);
    EXPECT_NEAR(Body(b)->velocity().x, 500, 1e-2);
    EXPECT_EQ(Physics2D::gravity(), (Vector2{0, 0}));
}

TEST_F(Physics2DTest, MirroredNodeColliderLiesWhereTheNodeIsDrawn) {
    // An asymmetric triangle whose right angle is at the local origin.
    const std::vector<Vector2> tri = {{0, 0}, {120, 0}, {0, 60}};
    // A point (x, y) is in the triangle when neither value is negative and x/120 + y/60 is at most
    // 1. (20, 10) gives 0.33, and its mirror image fails on the negative x. An outline that was
    // not flipped together with the node would swap the two answers.
    const Vector2 inside{20, 10}, mirrorOfInside{-20, 10};
    struct Case {
        const char* name;
        Vector2 parentScale, scale;
        float rotation;
        bool dynamic;
    };
    for (Case c :
         {Case{"x flip", {1, 1}, {-1, 1}, 0, false}, Case{"y flip rotated", {1, 1}, {1, -1}, 30, false},
          Case{"flipped parent", {-1, 1}, {1, 1}, 45, false},
          Case{"falling flipped", {1, 1}, {-1, 1}, 20, true}}) {
        SCOPED_TRACE(c.name);
        Node* parent = Node::Create("Parent");
        parent->localScale = c.parentScale;
        parent->anchoredPosition = {100, 50};
        Node* n = Node::Create("Body", parent);
        n->localScale = c.scale;
        n->localRotation = c.rotation;
        auto* rb = n->AddComponent<Rigidbody2D>();
        rb->SetBodyType(c.dynamic ? RigidbodyType2D::Dynamic : RigidbodyType2D::Static);
        // The spin changes the angle while the body falls, so the check also covers a mirrored
        // node that follows its body.
        if (c.dynamic) rb->SetAngularVelocity(90);
        auto* poly = n->AddComponent<PolygonCollider2D>();
        poly->points = tri;
        Advance(c.dynamic ? 0.4 : 0.05);
        // TransformPoint gives the place where the node draws a local point, so the collider is
        // held against the picture and not against its own figures.
        EXPECT_TRUE(poly->OverlapPoint(n->TransformPoint(inside)));
        EXPECT_FALSE(poly->OverlapPoint(n->TransformPoint(mirrorOfInside)));
        // Two points near the sloping side: (100, 8) gives 0.97 and is just inside, (100, 30)
        // gives 1.33 and is outside.
        EXPECT_TRUE(poly->OverlapPoint(n->TransformPoint({100, 8})));
        EXPECT_FALSE(poly->OverlapPoint(n->TransformPoint({100, 30})));
        Node::DestroyImmediate(parent);
    }
}

// Shapes built ahead for a parked item give exactly the simulation of shapes built on joining,
// whatever changed between (the frame, the outline), and a failed early build is reported on joining.
TEST_F(Physics2DTest, ShapesPreparedAheadSimulateAsShapesBuiltOnJoining) {
    const std::vector<Vector2> notch = {{-100, -50}, {100, -50}, {100, 50}, {50, 50},
                                        {50, 0},     {-50, 0},   {-50, 50}, {-100, 50}};
    const std::vector<Vector2> wedge = {{-100, -50}, {100, -50}, {-100, 50}};
    struct Case {
        const char* name;
        Vector2 scaleAfter;                 // the node's scale once it is in place
        const std::vector<Vector2>* after;  // the outline once it is in place
    };
    for (Case c : {Case{"same frame", {1, 1}, &notch}, Case{"mirrored in place", {-1, 1}, &notch},
                   Case{"outline changed", {1, 1}, &wedge}}) {
        SCOPED_TRACE(c.name);
        auto fall = [&](bool prepare) {
            Node* pane = Node::Create("Pane");
            pane->SetActive(false);  // parked: outside the world
            pane->localRotation = 10;
            pane->AddComponent<Rigidbody2D>()->SetAngularVelocity(40);
            auto* poly = pane->AddComponent<PolygonCollider2D>();
            poly->points = notch;
            if (prepare) poly->PrepareShapes();
            pane->localScale = c.scaleAfter;
            poly->points = *c.after;
            pane->SetActive(true);
            Advance(0.5);
            std::vector<float> pose = {pane->position().x, pane->position().y, pane->rotation()};
            // (60, 25) lies in the notch's right arm, outside the wedge; (-40, 10) in the notch's gap.
            pose.push_back(poly->OverlapPoint(pane->TransformPoint({60, 25})) ? 1.0f : 0.0f);
            pose.push_back(poly->OverlapPoint(pane->TransformPoint({-40, 10})) ? 1.0f : 0.0f);
            Node::DestroyImmediate(pane);
            return pose;
        };
        const std::vector<float> built = fall(false);
        EXPECT_EQ(fall(true), built);
        EXPECT_EQ(built[3], c.after == &notch ? 1.0f : 0.0f);
        EXPECT_EQ(built[4], c.after == &notch ? 0.0f : 1.0f);
    }

    Node* bad = Node::Create("Bad");
    bad->SetActive(false);
    bad->AddComponent<Rigidbody2D>();
    auto* poly = bad->AddComponent<PolygonCollider2D>();
    poly->points = {{0, 0}, {50, 50}, {100, 100}};
    poly->PrepareShapes();
    EXPECT_EQ(log.CountContaining("degenerate outline"), 0) << "reported when it joins, not before";
    bad->SetActive(true);
    Advance(0.1);
    EXPECT_EQ(log.CountContaining("[Physics2D] PolygonCollider2D on 'Bad': degenerate outline"), 1);
    EXPECT_FALSE(poly->isSimulated());
}

TEST_F(Physics2DTest, DegeneratePolygonIsAnErrorNamingTheNode) {
    Node* root = Node::Create("Glass");
    Node* body = Node::Create("Body", root);
    body->AddComponent<Rigidbody2D>();
    auto* poly = body->AddComponent<PolygonCollider2D>();
    // Three ways to have no area: points in line, a repeated point that leaves only two, and a
    // single point.
    const std::vector<Vector2> outlines[] = {
        {{0, 0}, {50, 50}, {100, 100}},  // collinear
        {{0, 0}, {0, 0}, {40, 0}},
        {{5, 5}},
    };
    int lines = 0;
    for (const auto& outline : outlines) {
        poly->points = outline;
        // Spans several steps, yet each bad outline may add only one line to the log; the error is
        // not repeated while the outline stays the same.
        Advance(0.1);
        EXPECT_EQ(log.CountContaining("[Physics2D] PolygonCollider2D on 'Glass/Body': degenerate outline"),
                  ++lines);
        EXPECT_FALSE(poly->isSimulated());
    }

    poly->points = {{0, 0}, {100, 0}, {0, 100}};
    // A scale of 0 in y presses the valid triangle onto a line, so the check has to look at the
    // scaled outline and not only at the points.
    body->localScale = {1, 0};  // a flattened node has no area either
    Advance(0.1);
    EXPECT_EQ(log.CountContaining("degenerate outline"), ++lines);
    body->localScale = {1, 1};
    Advance(0.1);
    EXPECT_TRUE(poly->isSimulated()) << "a fixed outline is picked up again";
    // Recovering adds no further error line.
    EXPECT_EQ(log.CountContaining("degenerate outline"), lines);
}

std::vector<float> RunBoard() {
    testsupport::EngineFixture* unused = nullptr;
    (void)unused;
    // Each run gets an engine of its own, so nothing carries over from the run before.
    Engine engine({.headless = true}, std::make_unique<VirtualClock>());
    std::vector<Node*> panes;
    for (int i = 0; i < 6; ++i) {
        Node* pane = Node::Create("Pane" + std::to_string(i));
        // Columns are 90 apart but the panes are 140 wide, and the rows repeat at 0, 60 and 120,
        // so neighbours collide and the outcome depends on how contacts are solved.
        pane->anchoredPosition = {i * 90.0f - 250, (i % 3) * 60.0f};
        pane->localRotation = i * 17.0f;
        pane->AddComponent<Rigidbody2D>();
        pane->AddComponent<BoxCollider2D>()->size = {140, 70};
        // Panes 0, 2 and 4 hang from a hinge 40 units right of their centre; the others fall
        // freely towards the floor.
        if (i % 2 == 0) {
            Node* screw = Node::Create("Screw", pane->parent());
            screw->anchoredPosition = pane->anchoredPosition + Vector2{40, 0};
            screw->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
            screw->AddComponent<HingeJoint2D>()->connectedBody = pane->GetComponent<Rigidbody2D>();
        }
        panes.push_back(pane);
    }
    Node* floor = Node::Create("Floor");
    floor->anchoredPosition = {0, -400};
    floor->AddComponent<BoxCollider2D>()->size = {1000, 40};
    // Three seconds of simulated time, long enough for many contacts, where a small difference
    // early on would grow into visible ones.
    engine.Advance(3);
    std::vector<float> poses;
    for (Node* p : panes) {
        poses.push_back(p->position().x);
        poses.push_back(p->position().y);
        poses.push_back(p->rotation());
    }
    return poses;
}

// Compares the floats exactly and without tolerance: same inputs must give the same bits of
// motion, not merely similar poses.
TEST(Physics2DDeterminismTest, SameInputsGiveSamePoses) {
    auto first = RunBoard();
    auto second = RunBoard();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i], second[i]) << "value " << i;
    // Value 1 is the height of the first pane, which starts at 0. Without this check, two runs in
    // which nothing moved would pass as well.
    EXPECT_NE(first[1], 0.0f) << "the panes did move";
}

}  // namespace
