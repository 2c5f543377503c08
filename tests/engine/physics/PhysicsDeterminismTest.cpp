#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// The poses after a fixed board has run for three seconds of frames, folded into one number.
// The same build must give the same number on every run and every machine; a change that moves
// any body by one bit changes it. When a change alters the simulation on purpose (a Box2D
// upgrade, a new step order), check the new behaviour and update GOLDEN.
constexpr std::uint64_t GOLDEN = 13577894552724641594ull;

class PhysicsDeterminismTest : public testsupport::EngineFixture {
protected:
    // A floor, panes hanging from kinematic screws by hinge joints (one loses a joint and swings),
    // a loose concave pane and balls falling onto the floor and into each other.
    std::vector<Node*> BuildBoard() {
        std::vector<Node*> bodies;
        Node* ground = Node::Create("Ground");
        ground->anchoredPosition = {0, -500};
        ground->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
        ground->AddComponent<BoxCollider2D>()->size = {700, 40};
        for (int i = 0; i < 6; ++i) {
            Node* pane = Node::Create("Pane" + std::to_string(i));
            pane->anchoredPosition = {-250.0f + 100.0f * i, 300.0f - 40.0f * i};
            pane->localRotation = 15.0f * (i - 3);
            Rigidbody2D* body = pane->AddComponent<Rigidbody2D>();
            pane->AddComponent<PolygonCollider2D>()->points = {{-60, -20}, {60, -20}, {60, 20}, {10, 20},
                                                               {0, 5},     {-10, 20}, {-60, 20}};
            for (int h = 0; h < 2; ++h) {
                Node* screw = Node::Create("Screw", pane);
                screw->anchoredPosition = {h ? 40.0f : -40.0f, 0};
                screw->SetParent(nullptr, true);
                screw->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
                auto* c = screw->AddComponent<CircleCollider2D>();
                c->radius = 12;
                c->isTrigger = true;
                auto* joint = screw->AddComponent<HingeJoint2D>();
                joint->connectedBody = body;
                if (h == 1 && i % 2 == 0) joint->SetEnabled(false);  // swings on one screw
                if (i == 5) Node::DestroyImmediate(screw);           // falls free
            }
            bodies.push_back(pane);
        }
        Node* loose = Node::Create("Loose");
        loose->anchoredPosition = {30, 0};
        loose->localRotation = 20;
        loose->AddComponent<Rigidbody2D>();
        loose->AddComponent<PolygonCollider2D>()->points = {{-100, -50}, {100, -50}, {100, 50}, {50, 50},
                                                            {50, 0},     {-50, 0},   {-50, 50}, {-100, 50}};
        bodies.push_back(loose);
        for (int i = 0; i < 8; ++i) {
            Node* ball = Node::Create("Ball" + std::to_string(i));
            ball->anchoredPosition = {-140.0f + 37.0f * i, -200.0f + 29.0f * (i % 3)};
            Rigidbody2D* body = ball->AddComponent<Rigidbody2D>();
            ball->AddComponent<CircleCollider2D>()->radius = 18;
            body->AddForce({(i % 2 ? 1.0f : -1.0f) * 4000.0f, 0});
            bodies.push_back(ball);
        }
        return bodies;
    }

    // FNV-1a over the bits of every body's world position and rotation.
    static std::uint64_t PoseHash(const std::vector<Node*>& bodies) {
        std::uint64_t hash = 14695981039346656037ull;
        auto mix = [&hash](float value) {
            std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
            for (int i = 0; i < 4; ++i) {
                hash ^= (bits >> (8 * i)) & 0xFFu;
                hash *= 1099511628211ull;
            }
        };
        for (Node* n : bodies) {
            mix(n->position().x);
            mix(n->position().y);
            mix(n->rotation());
        }
        return hash;
    }

    std::uint64_t Run() {
        std::vector<Node*> bodies = BuildBoard();
        Advance(3.0);
        std::uint64_t hash = PoseHash(bodies);
        scene().Clear();
        return hash;
    }
};

// A static wall that stays while boards come and go, as a game screen's parts stay from game to game.
Node* BuildWall() {
    Node* wall = Node::Create("Wall");
    wall->anchoredPosition = {0, 150};
    wall->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
    wall->AddComponent<BoxCollider2D>()->size = {20, 400};
    return wall;
}

// Everything but `keep` goes at once.
void DestroyAllBut(Scene& scene, const Node* keep) {
    std::vector<Node*> gone;
    for (int i = 0; i < scene.rootCount(); ++i)
        if (scene.GetRoot(i) != keep) gone.push_back(scene.GetRoot(i));
    for (Node* n : gone)
        Node::DestroyImmediate(n);
}

TEST_F(PhysicsDeterminismTest, ARenewedWorldForgetsTheBoardsBefore) {
    // The board in a world that has seen nothing else but the wall.
    Node* wall = BuildWall();
    std::vector<Node*> bodies = BuildBoard();
    Physics2D::RenewWorld();
    Advance(3.0);
    const std::uint64_t fresh = PoseHash(bodies);
    scene().Clear();

    // The same wall and board after another board fell beside the wall for a while and went.
    wall = BuildWall();
    BuildBoard();
    Advance(1.5);
    DestroyAllBut(scene(), wall);
    bodies = BuildBoard();
    Physics2D::RenewWorld();
    Advance(3.0);
    EXPECT_EQ(PoseHash(bodies), fresh);
}

TEST_F(PhysicsDeterminismTest, ARenewedWorldKeepsEveryBodysMotion) {
    std::vector<Node*> bodies = BuildBoard();
    Advance(0.5);
    // Every body's spin, and the velocity of the balls: their mass centre is their origin, so
    // applying their mass in the new world leaves the velocity as it was.
    auto motion = [&] {
        std::vector<float> m;
        for (Node* n : bodies) {
            const Rigidbody2D* rb = n->GetComponent<Rigidbody2D>();
            m.push_back(rb->angularVelocity());
            if (n->GetComponent<CircleCollider2D>()) m.insert(m.end(), {rb->velocity().x, rb->velocity().y});
        }
        return m;
    };
    const std::vector<float> before = motion();
    Physics2D::RenewWorld();
    EXPECT_EQ(motion(), before);
}

TEST_F(PhysicsDeterminismTest, AFixedBoardEndsInTheGoldenPoses) {
    const std::uint64_t first = Run();
    EXPECT_EQ(Run(), first) << "a second run of the same board in the same process";
    EXPECT_EQ(first, GOLDEN) << "poses hash " << first;
}

}  // namespace
