#include "framework/pool/NodePool.h"

#include <gtest/gtest.h>

#include "engine/ComponentRegistry.h"
#include "framework/FrameworkFixture.h"
#include "framework/pool/NodeRecycleItem2D.h"

using engine::Node;
using quorin::NodePool;
using quorin::NodePoolRoot;

namespace {

class Screw final : public quorin::NodeRecycleItem2D {
    TORQLY_COMPONENT(Screw)
public:
    int recycles = 0;
    using NodeRecycleItem::OnRecycle;
    // Counts the returns and then hands on to the base class, whose own handling of a return would
    // otherwise be skipped.
    void OnRecycle() override {
        ++recycles;
        NodeRecycleItem::OnRecycle();
    }
};

class NodePoolTest : public frameworktest::FrameworkFixture {
protected:
    NodePoolTest() {
        templates["Prefabs/Screw"] = [](Node& n) { n.AddComponent<Screw>(); };
        builders["Screw"] = [](Node& n) { n.AddComponent<Screw>(); };
        NodePoolRoot::instance();
        Frame(0.25);  // the pool clock ticking, away from 0
    }
    Node* rootNode() { return NodePoolRoot::instance()->node(); }
};

TEST_F(NodePoolTest, InitByPathLoadsOnceAndClonesKeepTheTemplateName) {
    NodePool<>::InitPool<Screw>("Prefabs");
    NodePool<>::InitPool<Screw>("Screw", "Prefabs");
    EXPECT_TRUE(NodePool<Screw>::instance().IsInited("Screw"));
    Screw* s = NodePool<>::Pop<Screw>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->node()->name, "Screw");
    // The one instantiation is Pop's clone, so neither InitPool call made any.
    EXPECT_EQ(instantiated["Prefabs/Screw"], 1);
    EXPECT_EQ(s->uiRect(), s->node());
}

TEST_F(NodePoolTest, UninitialisedTemplateNamesFailWithTheirLogLine) {
    auto& pool = NodePool<Screw>::instance();
    // Pop without a name uses the type's, Screw. Pop throws when that is uninitialised, while
    // Prepare below just logs.
    EXPECT_THROW(pool.Pop(), quorin::PoolUninitError);
    EXPECT_TRUE(log.Contains("[NodePool][Screw] [Pop] Screw, this pool is uninit"));
    pool.Prepare("Bolt", 2);
    EXPECT_TRUE(log.Contains("[NodePool][Screw] [Prepare] Bolt, this pool is uninit"));
    EXPECT_THROW(pool.Init("Bolt", "Prefabs"), std::invalid_argument);
    EXPECT_FALSE(pool.IsInited("Bolt"));
}

TEST_F(NodePoolTest, ReturnedItemsParkUnderTheRootAndAreReusedAfterFiftyMilliseconds) {
    NodePool<>::InitPool<Screw>("Prefabs");
    Node* board = Node::Create("Board");
    Screw* s = NodePool<>::Pop<Screw>();
    s->node()->SetParent(board, false);
    engine::Ref<Screw> firstUse = s;
    engine::Ref<Node> itsNode = s->node();
    bool seenByCallback = false;
    s->OnRecycle([firstUse, &seenByCallback] { seenByCallback = static_cast<bool>(firstUse); });
    s->ReturnToPool();
    EXPECT_TRUE(seenByCallback) << "the return callbacks still belong to the use that ends";
    EXPECT_FALSE(firstUse) << "the use has ended";
    EXPECT_TRUE(itsNode) << "the node lives on";
    EXPECT_EQ(s->node()->parent(), rootNode());
    EXPECT_FALSE(s->node()->activeSelf());
    EXPECT_EQ(s->recycles, 1);

    Frame(0.04);
    Screw* early = NodePool<>::Pop<Screw>();
    EXPECT_NE(early, s) << "0.04 s: a new clone";
    Frame(0.011);
    EXPECT_EQ(NodePool<>::Pop<Screw>(), s);
    EXPECT_FALSE(s->node()->activeSelf()) << "the caller activates";
    EXPECT_EQ(instantiated["Prefabs/Screw"], 2);
    EXPECT_FALSE(firstUse) << "nor does the next use revive it";
    EXPECT_TRUE(engine::Ref<Screw>(s));
}

TEST_F(NodePoolTest, AnItemDestroyedWhileParkedIsSkipped) {
    NodePool<>::InitPool<Screw>("Prefabs");
    Screw* a = NodePool<>::Pop<Screw>();
    Screw* b = NodePool<>::Pop<Screw>();
    a->ReturnToPool();
    b->ReturnToPool();
    Node::Destroy(a->node());
    // Past the 50 ms rest, so b may be reused; a, returned earlier, has to be passed over.
    Frame(0.06);
    EXPECT_EQ(NodePool<>::Pop<Screw>(), b);
    // b has been recycled once, so a count of 0 marks an item that was never returned.
    EXPECT_EQ(NodePool<>::Pop<Screw>()->recycles, 0) << "then a new clone";
}

TEST_F(NodePoolTest, PushRefusesDeadOrRecycledItemsSilentlyAndUnknownNamesLoudly) {
    NodePool<>::InitPool<Screw>("Prefabs");
    auto& pool = NodePool<Screw>::instance();
    Screw* s = pool.Pop();
    EXPECT_TRUE(pool.Push(s));
    EXPECT_FALSE(pool.Push(s));
    // No time has passed since s was pushed, so this Pop gives a new clone.
    Screw* renamed = pool.Pop();
    // Push looks up the sub-pool by node name; ReturnToPool does not, and so still works after the
    // change.
    renamed->node()->name = "Renamed";
    EXPECT_THROW(pool.Push(renamed), quorin::PoolUninitError);
    EXPECT_TRUE(log.Contains("[NodePool][Screw] [Push] Renamed, this pool is uninit"));
    renamed->ReturnToPool();  // goes straight to its sub-pool
    EXPECT_TRUE(renamed->isRecycled);
}

TEST_F(NodePoolTest, InitByObjectKeepsAHiddenCopyAndClearAllSubPoolsEndsIt) {
    Node* original = Node::Create("Screw");
    Screw* templ = original->AddComponent<Screw>();
    auto& pool = NodePool<>::InitPool<Screw>(*templ);
    auto* sub = pool.pools.at("Screw");
    Node* copy = sub->tempTemplate.get();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), rootNode());
    EXPECT_FALSE(copy->activeSelf());
    Screw* item = pool.Pop();
    EXPECT_EQ(item->node()->name, "Screw");
    EXPECT_FALSE(item->node()->activeSelf()) << "clones of the hidden copy start inactive";

    Screw* parked = pool.Pop();
    parked->ReturnToPool();
    // A Ref turns null when its node is destroyed, where a raw pointer would dangle. The Frame
    // after the clearing lets the destruction take place.
    engine::Ref<Node> parkedNode = parked->node();
    engine::Ref<Node> copyRef = copy;
    pool.ClearAllSubPools();
    Frame();
    EXPECT_FALSE(parkedNode);
    EXPECT_FALSE(copyRef);
    EXPECT_TRUE(pool.pools.empty());
    EXPECT_THROW(pool.Push(item), quorin::PoolUninitError);
    item->ReturnToPool();
    EXPECT_TRUE(item->isRecycled) << "the old sub-pool still takes it";
}

TEST_F(NodePoolTest, PreparedItemsAreFrozenLikeReturnedOnes) {
    NodePool<>::InitPool<Screw>("Prefabs");
    NodePool<>::Prepare<Screw>(2);
    EXPECT_EQ(instantiated["Prefabs/Screw"], 2);
    NodePool<>::Pop<Screw>();
    // The two prepared items have not yet rested 50 ms, so Pop makes a third; after 0.06 s the
    // next Pop reuses one and the count stays at 3.
    EXPECT_EQ(instantiated["Prefabs/Screw"], 3);
    Frame(0.06);
    NodePool<>::Pop<Screw>();
    EXPECT_EQ(instantiated["Prefabs/Screw"], 3);
}

class Hub final : public quorin::NodeSingleton<Hub> {
    TORQLY_COMPONENT(Hub)
public:
    bool isDontDestroy() const override { return true; }
    int inits = 0;
    void OnInit() override { ++inits; }
};

using NodeSingletonTest = frameworktest::FrameworkFixture;

TEST_F(NodeSingletonTest, InstanceFindsOneInTheSceneOrCreatesANamedNode) {
    Node* placed = Node::Create("placed");
    Hub* hub = placed->AddComponent<Hub>();
    EXPECT_EQ(Hub::instance(), hub);
    EXPECT_EQ(hub->inits, 1);
    EXPECT_TRUE(placed->dontDestroyOnLoad);

    Node* second = Node::Create("second");
    second->AddComponent<Hub>();
    engine::Ref<Node> secondRef = second;
    Frame();
    EXPECT_FALSE(secondRef) << "a duplicate destroys its own node";
    EXPECT_EQ(Hub::instance(), hub);

    hub->Dispose();
    Frame();
    Hub* created = Hub::instance();
    ASSERT_NE(created, nullptr);
    // The name tells that this node was created by instance(), not found in the scene.
    EXPECT_EQ(created->node()->name, quorin::FullTypeName<Hub>());
    EXPECT_EQ(created->inits, 1);
    scene().LoadNew();
    EXPECT_EQ(Hub::instance(), created) << "survives scene changes";
}

}  // namespace
