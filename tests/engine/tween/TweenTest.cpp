#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TweenFixture.h"
#include "engine/Node.h"
#include "engine/Time.h"
#include "engine/tween/Tweens.h"

using engine::Color;
using engine::Ease;
using engine::LoopType;
using engine::Node;
using engine::TweenHandle;
using engine::Tweens;
using engine::Vector2;

namespace {

class TweenTest : public tweentest::TweenFixture {};

TEST_F(TweenTest, EndsOnTheFrameWhereElapsedReachesTheDurationAndCompletesOnce) {
    Node* n = Node::Create("n");
    int completes = 0, updates = 0;
    TweenHandle h = Tweens::DOAnchorPos(n, {100, 0}, 0.5f)
                        ->SetEase(Ease::Linear)
                        ->OnUpdate([&] { ++updates; })
                        ->OnComplete([&] { ++completes; })
                        ->handle();
    Frames(29);
    EXPECT_NEAR(n->anchoredPosition.x, 100 * 29 / 30.0f, 1e-3f);
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(h.IsActive());
    Frame();  // elapsed = 30/60 = 0.5
    EXPECT_EQ(n->anchoredPosition, (Vector2{100, 0}));
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(updates, 30);
    EXPECT_FALSE(h);
    Frames(10);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(n->anchoredPosition, (Vector2{100, 0}));
}

TEST_F(TweenTest, DelayCountsBeforeStartAndStartValuesAreReadAtStart) {
    Node* n = Node::Create("n");
    int startFrame = -1, completeFrame = -1;
    Tweens::DOAnchorPosX(n, 60, 0.5f)
        ->SetEase(Ease::Linear)
        ->SetDelay(0.25f)
        ->OnStart([&] { startFrame = engine::Time::frameCount(); })
        ->OnComplete([&] { completeFrame = engine::Time::frameCount(); });
    Frames(5);
    n->anchoredPosition = {30, 7};  // moved during the delay: the tween starts from here
    // 5 + 10 frames use up the 0.25 s delay, so the tween starts on frame 15 but has not moved
    // anything yet.
    Frames(10);
    EXPECT_EQ(startFrame, 15);
    EXPECT_EQ(n->anchoredPosition, (Vector2{30, 7}));
    Frames(15);
    // Half of the way from 30 to 60. Reading the start at creation, when x was 0, would give 30
    // here.
    EXPECT_NEAR(n->anchoredPosition.x, 45, 1e-3f);
    EXPECT_EQ(n->anchoredPosition.y, 7);  // only x is tweened
    Frames(15);
    EXPECT_EQ(completeFrame, 45);
    EXPECT_EQ(n->anchoredPosition, (Vector2{60, 7}));
}

TEST_F(TweenTest, LoopsRestartOrYoyoAndEndOnTheRightValue) {
    struct Case {
        int loops;
        LoopType type;
        // Expected values at frame 30, frame 45 and frame 30 * loops.
        float atFirstLoopEnd, atHalfOfSecondLoop, end;
    } cases[] = {
        {2, LoopType::Restart, 0, 5, 10},  // a restart loop begins again on the frame the last one ends
        {2, LoopType::Yoyo, 10, 5, 0},
        {3, LoopType::Yoyo, 10, 5, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loops);
        float v = 0;
        int steps = 0, completes = 0;
        Tweens::Value(0.0f, 10.0f, 0.5f, [&](float x) { v = x; })
            ->SetEase(Ease::Linear)
            ->SetLoops(c.loops, c.type)
            ->OnStepComplete([&] { ++steps; })
            ->OnComplete([&] { ++completes; });
        Frames(29);
        EXPECT_NEAR(v, 10 * 29 / 30.0f, 1e-3f);
        Frame();
        EXPECT_NEAR(v, c.atFirstLoopEnd, 1e-3f);
        EXPECT_EQ(steps, 1);
        Frames(15);
        EXPECT_NEAR(v, c.atHalfOfSecondLoop, 1e-3f);
        // 45 frames have run by now (29 + 1 + 15), so two loops need 15 more and three need 45.
        Frames(30 * c.loops - 45);
        EXPECT_FLOAT_EQ(v, c.end);
        // The end of the last loop is a step as well, so the count equals the loops while
        // OnComplete runs once.
        EXPECT_EQ(steps, c.loops);
        EXPECT_EQ(completes, 1);
    }
}

TEST_F(TweenTest, ValueGetterSetterAndIntegerSteps) {
    float x = 2;
    Tweens::To<float>([&] { return x; }, [&](float v) { x = v; }, 4.0f, 0.5f)->SetEase(Ease::Linear);
    std::vector<int> steps;
    Tweens::Value(0, 1, 0.35f, [&](int v) { steps.push_back(v); })->SetEase(Ease::Linear);
    int score = 10;
    Tweens::To<int>([&] { return score; }, [&](int v) { score = v; }, 20, 0.5f)->SetEase(Ease::Linear);
    Frames(15);
    EXPECT_NEAR(x, 3, 1e-4f);
    EXPECT_EQ(score, 15);
    Frames(15);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(score, 20);
    // 0.35 s on 1/60 s frames: 21 steps, 0 before the midpoint, 1 from it on.
    ASSERT_EQ(steps.size(), 21u);
    // Index 9 is the tenth step, 10 / 21 = 0.476, which rounds to 0; index 11 is 12 / 21 = 0.571,
    // which rounds to 1.
    EXPECT_EQ(steps[9], 0);
    EXPECT_EQ(steps[11], 1);
    EXPECT_EQ(steps.back(), 1);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndCanBeChangedOrReplacedByACurve) {
    float a = 0, b = 0, c = 0;
    Tweens::Value(0.0f, 1.0f, 1, [&](float v) { a = v; });
    // The tween above keeps OutQuad although this runs before its first frame, so the default is
    // taken when a tween is made.
    Tweens::defaultEase = Ease::Linear;
    Tweens::Value(0.0f, 1.0f, 1, [&](float v) { b = v; });
    // The curve spans 0 to 2 but the tween lasts 1 s: progress is stretched over the curve, so a
    // quarter of the tween reads it at 0.5.
    Tweens::Value(0.0f, 1.0f, 1, [&](float v) {
        c = v;
    })->SetEase(engine::AnimationCurve::EaseInOut(0, 0, 2, 1));
    Frames(15);  // a quarter of the way
    EXPECT_NEAR(a, 0.4375f, 1e-4f);
    EXPECT_NEAR(b, 0.25f, 1e-4f);
    // 3 * 0.0625 - 2 * 0.015625 = 0.15625.
    EXPECT_NEAR(c, 0.15625f, 1e-4f);  // smoothstep over the curve's span
}

TEST_F(TweenTest, NodeAndGraphicTweensWriteTheirProperties) {
    Node* parent = Node::Create("parent");
    // With this offset and scale, world (300, 250) is local (100, 100), so a DOMove that wrote
    // world values into the local position would miss its target.
    parent->anchoredPosition = {100, 50};
    parent->localScale = {2, 2};
    Node* n = Node::Create("n", parent);
    auto* g = n->AddComponent<tweentest::Swatch>();
    Tweens::DOMove(n, {300, 250}, 0.2f);
    Tweens::DOScale(n, 3, 0.2f);
    Tweens::DOSizeDelta(n, {40, 20}, 0.2f);
    // Two full turns stay 720 and are not wrapped to 0, so a tween can spin past a turn.
    Tweens::DOLocalRotate(n, 720, 0.2f);
    Tweens::DOColor(g, Color(1, 0, 0, 0.8f), 0.2f);
    Node* m = Node::Create("m");
    auto* h = m->AddComponent<tweentest::Swatch>();
    Tweens::DOFade(h, 0, 0.2f);
    Tweens::DOScaleY(m, 0.5f, 0.2f);
    Tweens::DOLocalMoveY(m, 150, 0.2f)->SetRelative();
    Frames(12);
    EXPECT_NEAR(n->position().x, 300, 1e-3f);
    EXPECT_NEAR(n->position().y, 250, 1e-3f);
    EXPECT_EQ(n->localScale, (Vector2{3, 3}));
    EXPECT_EQ(n->sizeDelta, (Vector2{40, 20}));
    EXPECT_EQ(n->localRotation, 720);
    EXPECT_EQ(g->color, Color(1, 0, 0, 0.8f));
    EXPECT_EQ(h->color, Color(1, 1, 1, 0));
    EXPECT_EQ(m->localScale, (Vector2{1, 0.5f}));
    EXPECT_EQ(m->localPosition(), (Vector2{0, 150}));
}

TEST_F(TweenTest, KillWithAndWithoutCompletingByTweenOrTarget) {
    Node* a = Node::Create("a");
    Node* b = Node::Create("b");
    int completes = 0, kills = 0;
    auto* t = Tweens::DOAnchorPosX(a, 100, 1)->SetEase(Ease::Linear)->OnComplete([&] { ++completes; });
    t->OnKill([&] { ++kills; });
    Tweens::DOScale(a, 2, 1)->SetDelay(5)->OnComplete([&] { ++completes; });  // still in its delay
    Tweens::DOAnchorPosX(b, 100, 1)->OnComplete([&] { ++completes; });
    Frames(30);
    EXPECT_TRUE(Tweens::IsTweening(a));

    t->Kill();
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(completes, 0);
    t->Kill();  // a dead tween ignores it
    Frames(5);
    // 30 of 60 linear frames reach 50; had it lived, five more would have taken it to 58.3.
    EXPECT_NEAR(a->anchoredPosition.x, 50, 1e-3f);  // stopped where it was

    // The count is 1 because the position tween on the same node is already dead. The scale tween
    // never started, yet completing it still has to write its end value.
    EXPECT_EQ(Tweens::KillAll(a, true), 1);  // the delayed scale jumps to its end and completes
    EXPECT_EQ(a->localScale, (Vector2{2, 2}));
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(Tweens::IsTweening(a));
    EXPECT_TRUE(Tweens::IsTweening(b));

    EXPECT_EQ(Tweens::KillAll(b), 1);
    EXPECT_EQ(completes, 1);
    EXPECT_LT(b->anchoredPosition.x, 100);
    EXPECT_EQ(Tweens::KillAll(), 0);
}

TEST_F(TweenTest, ATweenDiesWithItsDestroyedTargetWithoutCompleting) {
    Node* n = Node::Create("n");
    Node* o = Node::Create("o");
    auto* g = o->AddComponent<tweentest::Swatch>();
    int completes = 0, kills = 0;
    TweenHandle move = Tweens::DOAnchorPos(n, {10, 10}, 1)
                           ->OnComplete([&] { ++completes; })
                           ->OnKill([&] { ++kills; })
                           ->handle();
    TweenHandle fade = Tweens::DOFade(g, 0, 1)->OnComplete([&] { ++completes; })->handle();
    float v = 0;
    // A value tween given a node as target dies with it too.
    TweenHandle value = Tweens::Value(0.0f, 1.0f, 1, [&](float x) { v = x; })->SetTarget(n)->handle();
    Frames(10);
    Node::Destroy(n);
    // Destroys only the component; its node o stays, so the fade must follow the graphic and not
    // the node.
    Node::Destroy(g);
    Frame();  // destruction happens at the end of this frame
    EXPECT_TRUE(move.IsActive());
    // Value after the last frame in which the target still existed; the next frame must drop the
    // tween before its setter runs.
    float seen = v;
    Frame();
    EXPECT_FALSE(move);
    EXPECT_FALSE(fade);
    EXPECT_FALSE(value);
    EXPECT_EQ(v, seen);
    EXPECT_EQ(completes, 0);
    // Losing the target counts as a kill, so OnKill runs while OnComplete does not.
    EXPECT_EQ(kills, 1);
}

TEST_F(TweenTest, ATweenDiesWhenItsTargetEndsItsUseAndTheTargetLivesOn) {
    Node* n = Node::Create("n");
    auto* g = n->AddComponent<tweentest::Swatch>();
    engine::Ref<tweentest::Swatch> before = g;
    engine::Ref<engine::Component> asBase = before;
    const engine::UseRef<tweentest::Swatch> useBefore(g, 7);
    int steps = 0, completes = 0;
    TweenHandle t = Tweens::Value(0.0f, 1.0f, 1, [&](float) { ++steps; })
                        ->SetTarget(g)
                        ->OnComplete([&] { ++completes; })
                        ->handle();
    Frame();
    int seen = steps;
    EXPECT_EQ(useBefore.get(), g);
    g->InvalidateRefs();  // as a pool does when the item comes back
    EXPECT_FALSE(before);
    EXPECT_FALSE(asBase);
    EXPECT_FALSE(engine::Ref<engine::Component>(before)) << "a copy of a stale handle is stale";
    EXPECT_EQ(useBefore.get(), nullptr) << "a UseRef ends with the use too";
    EXPECT_EQ(useBefore.tag, 7u);
    engine::Ref<tweentest::Swatch> after = g;
    EXPECT_EQ(after.get(), g);
    EXPECT_EQ(engine::UseRef<tweentest::Swatch>(g).get(), g);
    Frame();
    EXPECT_FALSE(t);
    EXPECT_EQ(steps, seen);
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(after);
    Node::Destroy(n);
    Frame();
    EXPECT_FALSE(after);
}

TEST_F(TweenTest, TimeScaleSlowsTweensUnlessTheyIgnoreIt) {
    float scaled = 0, unscaled = 0;
    Tweens::Value(0.0f, 1.0f, 0.5f, [&](float x) { scaled = x; })->SetEase(Ease::Linear);
    Tweens::Value(0.0f, 1.0f, 0.5f, [&](float x) { unscaled = x; })->SetEase(Ease::Linear)->SetUpdate(true);
    engine::Time::SetTimeScale(0.5f);
    // At half speed 30 frames add 0.25 s, half of the duration, while the tween on unscaled time
    // finishes.
    Frames(30);
    EXPECT_NEAR(scaled, 0.5f, 1e-4f);
    EXPECT_EQ(unscaled, 1);
    engine::Time::SetTimeScale(0);
    Frames(30);
    EXPECT_NEAR(scaled, 0.5f, 1e-4f);
    engine::Time::SetTimeScale(1);
    // The remaining 0.25 s takes 15 frames at full speed, which also shows that the frames at
    // scale 0 added nothing.
    EXPECT_EQ(FramesUntil([&] { return scaled == 1; }), 15);
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
    float v = 0;
    auto* t = Tweens::Value(0.0f, 1.0f, 0.5f, [&](float x) { v = x; })->SetEase(Ease::Linear);
    Frames(15);
    t->Pause();
    EXPECT_FALSE(t->IsPlaying());
    Frames(30);
    EXPECT_NEAR(v, 0.5f, 1e-4f);
    EXPECT_NEAR(t->Elapsed(), 0.25f, 1e-4f);
    t->Play();
    EXPECT_EQ(FramesUntil([&] { return v == 1; }), 15);
}

TEST_F(TweenTest, ShakeStaysWithinStrengthRepeatsForASeedAndEndsAtTheStart) {
    Node* n = Node::Create("n");
    n->anchoredPosition = {20, -40};
    // Makes one full shake, 0.3 s or 18 frames, and records the position on each update. The seed
    // is set before the shake is made, and the shake ends on its start, so the next run begins
    // from the same place and differs by seed alone.
    auto run = [&](std::uint32_t seed) {
        Tweens::SetRandomSeed(seed);
        std::vector<Vector2> path;
        Tweens::DOShakePosition(n, 0.3f, 5, 15, 90, false, true)->OnUpdate([&] {
            path.push_back(n->anchoredPosition);
        });
        Frames(18);
        return path;
    };
    auto first = run(7);
    ASSERT_EQ(first.size(), 18u);
    float largest = 0;
    for (Vector2 p : first)
        largest = std::max(largest, Vector2::Distance(p, {20, -40}));
    EXPECT_GT(largest, 1.0f);
    EXPECT_LE(largest, 5.0f + 1e-4f);
    EXPECT_EQ(first.back(), (Vector2{20, -40}));
    EXPECT_EQ(n->anchoredPosition, (Vector2{20, -40}));
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first);

    // Snapping keeps whole units; killing mid-shake with completion also lands on the start.
    Tweens::DOShakePosition(n, 1, Vector2{10, 0}, 10, 90, true)->OnUpdate([&] {
        EXPECT_EQ(n->anchoredPosition.x, std::round(n->anchoredPosition.x));
        EXPECT_EQ(n->anchoredPosition.y, -40);
    });
    Frames(20);
    Tweens::KillAll(n, true);
    EXPECT_EQ(n->anchoredPosition, (Vector2{20, -40}));
}

TEST_F(TweenTest, TweensMadeDuringAnUpdateStartOnTheNextFrame) {
    float second = -1;
    int made = 0;
    Tweens::Value(0.0f, 1.0f, 0.1f, [](float) {})->OnComplete([&] {
        ++made;
        Tweens::Value(0.0f, 1.0f, 0.1f, [&](float x) { second = x; })->SetEase(Ease::Linear);
        // Killing everything from a callback never touches the list being walked.
        Tweens::KillAll();
    });
    // 0.1 s is six frames, so the callback runs in the sixth, while the manager is walking its
    // tweens.
    Frames(6);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(second, -1);  // made and killed in the walk: it never ran
    Tweens::Value(0.0f, 1.0f, 0.1f, [&](float) {
        if (made == 1) {
            ++made;
            Tweens::Value(0.0f, 1.0f, 0.1f, [&](float x) { second = x; })->SetEase(Ease::Linear);
        }
    });
    Frame();
    EXPECT_EQ(second, -1);
    Frame();
    // Only the second frame advanced the new tween: one of six linear steps.
    EXPECT_NEAR(second, 1 / 6.0f, 1e-4f);
}

TEST_F(TweenTest, DeadTweensAreReusedAndOldHandlesStayEmpty) {
    auto& manager = engine::TweenManager::Instance();
    engine::Tween* firstTween = Tweens::Value(0.0f, 1.0f, 0.05f, [](float) {});
    const int spare = manager.PooledCount();
    TweenHandle first = firstTween->handle();
    Frames(4);
    EXPECT_FALSE(first);
    EXPECT_EQ(manager.PooledCount(), spare + 1);  // back in the pool
    engine::Tween* second = Tweens::Value(0.0f, 1.0f, 0.05f, [](float) {});
    EXPECT_EQ(second, firstTween);  // the same object, reused
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(manager.PooledCount(), spare);
    first.Kill();  // a stale handle does not reach the new tween
    EXPECT_TRUE(second->IsActive());
    EXPECT_EQ(manager.ActiveCount(), 1);
}

TEST_F(TweenTest, AReusedTweenKeepsNothingOfItsLastLife) {
    int oldCalls = 0;
    engine::Tween* old = Tweens::Value(0.0f, 10.0f, 1, [&](float) { ++oldCalls; })
                             ->SetSnapping()
                             ->SetRelative()
                             ->SetDelay(0.5f)
                             ->SetLoops(-1, engine::LoopType::Yoyo)
                             ->SetEase(engine::Ease::InOutBack, 3)
                             ->SetUpdate(true)
                             ->OnComplete([&] { ++oldCalls; })
                             ->OnKill([&] { ++oldCalls; });
    Frames(40);
    old->Kill();
    Frames(1);
    // Taken after the kill so that the OnKill call is already counted.
    int callsBefore = oldCalls;

    std::vector<float> seen;
    engine::Tween* fresh = Tweens::Value(0.0f, 1.0f, 0.1f, [&](float x) { seen.push_back(x); });
    ASSERT_EQ(fresh, old);
    EXPECT_EQ(fresh->Delay(), 0);
    EXPECT_EQ(fresh->Loops(), 1);
    EXPECT_FALSE(fresh->IsStarted());
    TweenHandle handle = fresh->handle();
    Frames(10);
    EXPECT_EQ(oldCalls, callsBefore);  // the old callbacks are gone with the old life
    ASSERT_GE(seen.size(), 3u);
    // After 2 of 6 OutQuad frames the value is 0.556; leftover snapping would make it 0 or 1.
    EXPECT_GT(seen[1], 0);  // neither snapped to whole units nor delayed
    EXPECT_LT(seen[1], 1);
    EXPECT_FLOAT_EQ(seen.back(), 1);  // not relative, one loop, done
    EXPECT_FALSE(handle);
}

TEST_F(TweenTest, ANewEngineDropsTheTweensOfTheOldOne) {
    float v = 0;
    Tweens::Value(0.0f, 1.0f, 1, [&](float x) { v = x; });
    Frames(3);
    EXPECT_EQ(engine::TweenManager::Instance().ActiveCount(), 1);
    {
        engine::Engine other({true, 60, 8}, std::make_unique<engine::VirtualClock>());
        Tweens::Value(0.0f, 1.0f, 1, [](float) {});  // moves the hook to the current engine
        other.Frame(1 / 60.0);
    }
    // The inner engine is gone: its hook is too, and the next tween starts a clean slate.
    Tweens::Value(0.0f, 1.0f, 1, [](float) {});
    // Just the tween made above: neither the outer engine's first one nor the inner engine's is
    // left.
    EXPECT_EQ(engine::TweenManager::Instance().ActiveCount(), 1);
    float before = v;
    Frame();
    EXPECT_EQ(v, before);
}

TEST_F(TweenTest, NullObjectsAreProgrammingErrors) {
    EXPECT_THROW(Tweens::DOMove(nullptr, {}, 1), std::invalid_argument);
    EXPECT_THROW(Tweens::DOFade(nullptr, 0, 1), std::invalid_argument);
}

}  // namespace
