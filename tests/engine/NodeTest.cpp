#include "engine/Node.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "support/EngineFixture.h"

using engine::Node;
using engine::Ref;
using engine::Vector2;

namespace {

// Outlives every single test, which is why the NodeTest constructor clears it.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

class Probe : public engine::Component {
    TORQLY_COMPONENT(Probe)
public:
    explicit Probe(std::string tag_ = "p") : tag(std::move(tag_)) {}
    std::string tag;
    void Awake() override { Calls().push_back(tag + ".Awake"); }
    void OnEnable() override { Calls().push_back(tag + ".OnEnable"); }
    void Start() override { Calls().push_back(tag + ".Start"); }
    void Update() override { Calls().push_back(tag + ".Update"); }
    void OnDisable() override { Calls().push_back(tag + ".OnDisable"); }
    void OnDestroy() override { Calls().push_back(tag + ".OnDestroy"); }
};

// Runs a test's action from inside its Update, as frame code does.
class Meddler : public engine::Component {
    TORQLY_COMPONENT(Meddler)
public:
    std::function<void()> action;
    void Update() override {
        Calls().push_back("m.Update");
        if (action) action();
    }
};

class AwakeOnly : public engine::Component {
    TORQLY_COMPONENT(AwakeOnly)
public:
    void Awake() override {}
};

class LateProbe : public Probe {
    TORQLY_COMPONENT(LateProbe)
public:
    void LateUpdate() override {}
};

class NodeTest : public testsupport::EngineFixture {
protected:
    NodeTest() { Calls().clear(); }
    Probe* AddProbe(Node* n, std::string tag) { return n->AddComponent<Probe>(std::move(tag)); }
};

using Calls_t = std::vector<std::string>;

TEST_F(NodeTest, LifeCycleRunsInOrderAndDestructionWaitsForFrameEnd) {
    Node* root = Node::Create("root");
    Node* child = Node::Create("child", root);
    child->SetActive(false);
    Probe* a = AddProbe(root, "a");
    Probe* b = AddProbe(child, "b");
    EXPECT_EQ(Calls(), (Calls_t{"a.Awake", "a.OnEnable"}));  // b waits for its node to be active

    Calls().clear();
    Frame();
    EXPECT_EQ(Calls(), (Calls_t{"a.Start", "a.Update"}));

    Calls().clear();
    child->SetActive(true);
    Frame();
    // b.Start comes ahead of a.Update: pending starts run before the frame's updates.
    EXPECT_EQ(Calls(), (Calls_t{"b.Awake", "b.OnEnable", "b.Start", "a.Update", "b.Update"}));

    Calls().clear();
    Ref<Probe> ra = a, rb = b;
    Node::Destroy(root);
    EXPECT_TRUE(ra) << "handles stay valid until the end of the frame";
    EXPECT_EQ(scene().Find("root"), nullptr) << "a node being destroyed is not found";
    Frame();
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
    // Destruction goes through children before their parent, with OnDisable ahead of OnDestroy for
    // each component.
    EXPECT_EQ(Calls(), (Calls_t{"b.OnDisable", "b.OnDestroy", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_EQ(scene().rootCount(), 0);
}

TEST_F(NodeTest, DeactivationDisablesSubtreeAndDisabledComponentsSkipUpdate) {
    Node* root = Node::Create("root");
    Node* child = Node::Create("child", root);
    AddProbe(child, "c");
    Frame();
    Calls().clear();
    root->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // Switching off the root leaves the child's own flag set, which is what brings it back when
    // the root is switched on again.
    EXPECT_TRUE(child->activeSelf());
    Frame();
    EXPECT_EQ(Calls(), (Calls_t{"c.OnDisable"}));

    Calls().clear();
    root->SetActive(true);
    child->GetComponent<Probe>()->SetEnabled(false);
    Frame();
    // Enabled and disabled again before the frame, c gets both callbacks but no second Awake or
    // Start and no Update.
    EXPECT_EQ(Calls(), (Calls_t{"c.OnEnable", "c.OnDisable"}));
}

TEST_F(NodeTest, DestroyedComponentIsSkippedByFindersAtOnce) {
    Node* root = Node::Create("root");
    Probe* p = AddProbe(root, "p");
    EXPECT_EQ(scene().FindObjectOfType<Probe>(), p);
    // The finders must skip the component straight away, before Frame has removed it from the
    // node.
    Node::Destroy(p);
    EXPECT_EQ(scene().FindObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(root->GetComponent<Probe>(), nullptr);
    Frame();
    EXPECT_TRUE(root->components().empty());
}

TEST_F(NodeTest, HierarchyOrderPathsAndReparenting) {
    Node* root = Node::Create("root");
    Node* a = Node::Create("a", root);
    Node* b = Node::Create("b", root);
    Node* body = Node::Create("Body", a);
    Node* glass = Node::Create("Glass", body);
    // Find takes a path below the node it is called on, whereas GetPath also includes the root's
    // name.
    EXPECT_EQ(root->Find("a/Body/Glass"), glass);
    EXPECT_EQ(root->Find("a/Nope"), nullptr);
    EXPECT_EQ(glass->GetPath(), "root/a/Body/Glass");

    b->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), b);
    b->SetAsLastSibling();
    EXPECT_EQ(root->GetChild(1), b);

    // glass lies beneath a, so making it a's parent would close a loop.
    EXPECT_FALSE(a->SetParent(glass)) << "cycle refused";
    a->anchoredPosition = {100, 50};
    b->anchoredPosition = {-30, 0};
    b->localRotation = 90;
    // With true the world position is kept: body stays at (100, 50) although b sits at (-30, 0)
    // and is turned by 90 degrees. With false, further down, the local offset counts from the new
    // parent instead.
    body->SetParent(b, true);
    EXPECT_NEAR(body->position().x, 100, 1e-3);
    EXPECT_NEAR(body->position().y, 50, 1e-3);
    EXPECT_EQ(body->parent(), b);
    body->SetParent(a, false);
    EXPECT_NEAR(body->position().x, 100 + body->anchoredPosition.x, 1e-3);
}

TEST_F(NodeTest, RectTransformAnchorsPivotsAndCorners) {
    scene().SetCanvasSize({720, 1280});
    Node* panel = Node::Create("panel");
    // Stretched to the whole canvas with a 20-unit margin.
    panel->anchorMin = {0, 0};
    panel->anchorMax = {1, 1};
    // With stretched anchors sizeDelta is added to the parent's size: 720 - 40 = 680 and 1280 - 40
    // = 1240.
    panel->sizeDelta = {-40, -40};
    EXPECT_EQ(panel->rect().size(), (Vector2{680, 1240}));
    EXPECT_EQ(panel->position(), (Vector2{0, 0}));

    // Top-left anchored box with its pivot at its top-left corner.
    Node* box = Node::Create("box", panel);
    box->anchorMin = box->anchorMax = {0, 1};
    box->pivot = {0, 1};
    box->sizeDelta = {100, 50};
    // The panel's top-left corner is (-340, 620), so the box's own lands at (-330, 610) and its
    // bottom edge at 610 - 50 = 560.
    box->anchoredPosition = {10, -10};
    Vector2 c[4];
    box->GetWorldCorners(c);
    EXPECT_EQ(c[0], (Vector2{-330, 560}));  // bottom-left
    EXPECT_EQ(c[2], (Vector2{-230, 610}));  // top-right

    box->SetPosition({0, 0});
    EXPECT_NEAR(box->position().x, 0, 1e-4);
    // The anchor stays at x = -340, so reaching world x = 0 takes an offset of 340.
    EXPECT_NEAR(box->anchoredPosition.x, 340, 1e-4);

    // Scale and rotation of the parent carry into world space.
    panel->localScale = {2, 2};
    EXPECT_EQ(box->lossyScale(), (Vector2{2, 2}));
    panel->localRotation = 90;
    // The bottom-left corner is (0, -50) from the pivot; doubled and turned a quarter
    // counter-clockwise it becomes (100, 0). Likewise the bottom-right (100, -50) becomes (100,
    // 200).
    box->GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, 100, 1e-3);
    EXPECT_NEAR(c[0].y, 0, 1e-3);
    EXPECT_NEAR(c[3].x, 100, 1e-3);
    EXPECT_NEAR(c[3].y, 200, 1e-3);

    Node* other = Node::Create("other");
    other->anchoredPosition = {100, 0};
    panel->localRotation = 0;
    panel->localScale = {1, 1};
    engine::Rect r = box->CalculateRelativeBounds(other);
    // The box spans x from 0 to 100 in world space and other sits at 100, so its left edge is at
    // -100 relative to other.
    EXPECT_NEAR(r.x, -100, 1e-3);
    EXPECT_NEAR(r.width, 100, 1e-3);
}

TEST_F(NodeTest, HookListsKeepThePhaseSnapshot) {
    using engine::HOOK_LATE_UPDATE, engine::HOOK_START, engine::HOOK_UPDATE;
    EXPECT_EQ(Probe().HookMask(), HOOK_START | HOOK_UPDATE);
    EXPECT_EQ(AwakeOnly().HookMask(), 0u);
    EXPECT_EQ(LateProbe().HookMask(), HOOK_START | HOOK_UPDATE | HOOK_LATE_UPDATE)
        << "inherited overrides count";

    Node* root = Node::Create("root");
    auto* m = root->AddComponent<Meddler>();
    Probe* b = AddProbe(Node::Create("b", root), "b");
    Probe* c = AddProbe(Node::Create("c", root), "c");
    Frame();
    Calls().clear();
    Ref<Probe> rc = c;
    bool once = true;
    m->action = [&] {
        if (!once) return;
        once = false;
        AddProbe(Node::Create("n", root), "n");  // made during the phase: first runs in the next one
        b->SetEnabled(false);                    // later in this phase's list: no Update
        Node::DestroyImmediate(c->node());       // deleted while listed: skipped
    };
    Frame();
    EXPECT_EQ(Calls(),
              (Calls_t{"m.Update", "n.Awake", "n.OnEnable", "b.OnDisable", "c.OnDisable", "c.OnDestroy"}));
    EXPECT_FALSE(rc);

    Calls().clear();
    Frame();
    EXPECT_EQ(Calls(), (Calls_t{"n.Start", "m.Update", "n.Update"}));
    Calls().clear();
    b->SetEnabled(true);
    Frame();
    EXPECT_EQ(Calls(), (Calls_t{"b.OnEnable", "m.Update", "b.Update", "n.Update"}));
}

// A component whose hook throws is logged; the components after it in the same phase still run.
TEST_F(NodeTest, AThrowingHookStopsNoOtherComponent) {
    Node* root = Node::Create("root");
    auto* m = root->AddComponent<Meddler>();
    AddProbe(Node::Create("b", root), "b");
    Frame();
    Calls().clear();
    m->action = [] { throw std::runtime_error("broken"); };
    Frame();
    EXPECT_EQ(Calls(), (Calls_t{"m.Update", "b.Update"}));
    EXPECT_TRUE(log.Contains("[Scene] Meddler.Update threw: broken"));
}

// A warm cache gives exactly what a cold one computes, whichever input up the chain changed.
TEST_F(NodeTest, CachedTransformsFollowEveryChangeUpTheChain) {
    Node* root = Node::Create("root");
    Node* mid = Node::Create("mid", root);
    Node* leaf = Node::Create("leaf", mid);
    mid->anchorMin = {0, 0};
    mid->anchorMax = {1, 1};
    mid->sizeDelta = {-40, -20};
    leaf->anchorMin = leaf->anchorMax = {1, 0};
    leaf->sizeDelta = {30, 10};
    leaf->localRotation = 15;
    const std::function<void()> changes[] = {
        [&] {
            root->anchoredPosition = {12.5f, -3};
        },
        [&] { root->localRotation = 33; },
        [&] {
            root->localScale = {-1, 2};
        },
        [&] {
            root->sizeDelta = {100, 0};
        },  // the stretched mid follows its parent's rectangle
        [&] {
            mid->pivot = {0, 1};
        },
        [&] {
            mid->anchorMax = {0.5f, 1};
        },
        [&] { leaf->localRotation = -0.0f; },
        [&] {
            scene().SetCanvasSize({1080, 1920});
        },  // the root's own parent rectangle
        [&] { leaf->SetParent(root, false); },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        (void)leaf->localToWorld();  // warms every cache of the chain
        changes[i]();
        Node* copy = engine::Resources::Instantiate(*root);
        const Node* copyLeaf = copy->Find(leaf->GetPath().substr(std::string("root/").size()));
        ASSERT_NE(copyLeaf, nullptr);
        engine::Matrix2D warm = leaf->localToWorld(), cold = copyLeaf->localToWorld();
        EXPECT_EQ(std::memcmp(&warm, &cold, sizeof warm), 0) << "change " << i;
        EXPECT_EQ(leaf->rect().size(), copyLeaf->rect().size()) << "change " << i;
        Node::DestroyImmediate(copy);
    }
}

TEST_F(NodeTest, TimeFollowsFramesAndScale) {
    Frame(0.1);
    engine::Time::SetTimeScale(0.5f);
    Frame(0.1);
    // Scaled time is 0.1 + 0.1 * 0.5 = 0.15, while unscaled time counts both frames in full.
    EXPECT_NEAR(engine::Time::time(), 0.15, 1e-6);
    EXPECT_NEAR(engine::Time::unscaledTime(), 0.2, 1e-6);
    EXPECT_EQ(engine::Time::frameCount(), 2);
}

}  // namespace
