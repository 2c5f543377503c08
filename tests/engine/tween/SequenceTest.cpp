/*
 * Drives tween sequences frame by frame and checks the order of their events, the frame on which
 * they happen and the property values in between. Time advances 1/60 s per frame, so the expected
 * values follow from frame counts: 12 frames are 0.2 s. A sequence is assembled first and then run
 * by the frame loop, which starts its children, fires their callbacks and ends it by completion,
 * unless a kill or the loss of a target comes first. Once started, it can no longer be extended.
 */
#include "engine/tween/Sequence.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/Node.h"
#include "engine/Time.h"
#include "engine/tween/Tweens.h"

using engine::Ease;
using engine::LoopType;
using engine::Node;
using engine::Sequence;
using engine::Tweens;
using engine::Vector2;

namespace {

class SequenceTest : public tweentest::TweenFixture {
protected:
    // A trip like a screw's: spin out, glide, a sound in the middle, spin in.
    Sequence* Trip(Node* n, Vector2 to, float* v) {
        // The setter keeps the pointer, so the float must live as long as the sequence runs.
        auto set = [v](float x) { *v = x; };
        return Tweens::NewSequence()
            ->Append(Tweens::Value(0.0f, 1.0f, 0.15f, set)->OnStart(Note("out")))
            ->Append(Tweens::DOAnchorPos(n, to, 0.25f)->SetEase(Ease::Linear)->OnStart(Note("move")))
            ->AppendCallback(Note("mid"))
            ->Append(Tweens::Value(1.0f, 0.0f, 0.15f, set)->OnStart(Note("in")))
            ->SetTarget(n)
            ->OnStart(Note("start"))
            ->OnComplete(Note("done"));
    }
    std::vector<std::string> Events() const { return events; }
};

using Strings = std::vector<std::string>;

TEST_F(SequenceTest, AppendedItemsRunInOrderAndTheSequenceCompletesOnce) {
    Node* n = Node::Create("n");
    float v = 0;
    Sequence* s = Trip(n, {100, 0}, &v);
    // This is 0.15 + 0.25 + 0.15; the callback in the middle takes no time.
    EXPECT_FLOAT_EQ(s->Duration(), 0.55f);
    Frames(8);
    EXPECT_EQ(Events(), (Strings{"start", "out"}));
    Frame();  // 0.15 s: the out tween ends and the glide begins
    EXPECT_EQ(Events(), (Strings{"start", "out", "move"}));
    EXPECT_EQ(v, 1);
    Frames(12);  // 0.35 s: mid-glide
    // The linear glide began at 0.15 s, so it is 0.2 of its 0.25 s along: 80 of 100.
    EXPECT_NEAR(n->anchoredPosition.x, 80, 1e-3f);
    Frames(3);  // 0.4 s
    // The glide ends at 0.4 s, where the callback and the last tween both fall due; they run in
    // the order they were appended.
    EXPECT_EQ(Events(), (Strings{"start", "out", "move", "mid", "in"}));
    Frames(8);
    EXPECT_EQ(Events().size(), 5u);
    Frame();  // frame 33 = 0.55 s
    EXPECT_EQ(Events(), (Strings{"start", "out", "move", "mid", "in", "done"}));
    EXPECT_EQ(v, 0);
    EXPECT_EQ(n->anchoredPosition, (Vector2{100, 0}));
    Frames(30);
    EXPECT_EQ(Events().size(), 6u);
}

TEST_F(SequenceTest, JoinInsertAndCallbacksStartAtTheirTimes) {
    Node* n = Node::Create("n");
    std::vector<std::pair<std::string, int>> at;
    auto mark = [&](std::string what) {
        return [&at, what] { at.push_back({what, engine::Time::frameCount()}); };
    };
    Sequence* s = Tweens::NewSequence();
    s->PrependInterval(0.1f)  // nothing yet: shifts nothing, adds a lead-in
        ->Append(Tweens::DOScale(n, 2, 0.2f)->OnStart(mark("a")))
        ->Join(Tweens::DOSizeDelta(n, {5, 5}, 0.1f)->OnStart(mark("joined")))
        ->Insert(0.05f, Tweens::DOLocalRotate(n, 90, 0.1f)->OnStart(mark("inserted")))
        ->InsertCallback(0.2f, mark("cb@0.2"))
        ->AppendInterval(0.1f)
        ->AppendCallback(mark("end"))
        ->OnComplete(mark("done"));
    EXPECT_FLOAT_EQ(s->Duration(), 0.4f);
    Frames(30);
    using Marks = std::vector<std::pair<std::string, int>>;
    // At 60 frames a second the insert at 0.05 s is frame 3, the append after the 0.1 s lead-in is
    // frame 6, and the join shares that start. The scale ends at 0.3 s and the interval at 0.4 s,
    // which is frame 24. The inserted items do not push the later ones back.
    EXPECT_EQ(at,
              (Marks{{"inserted", 3}, {"a", 6}, {"joined", 6}, {"cb@0.2", 12}, {"end", 24}, {"done", 24}}));
    EXPECT_EQ(n->localScale, (Vector2{2, 2}));
    EXPECT_EQ(n->sizeDelta, (Vector2{5, 5}));
    EXPECT_EQ(n->localRotation, 90);
}

TEST_F(SequenceTest, ALaterTweenStartsFromWhereTheEarlierOneLeftTheProperty) {
    Node* n = Node::Create("n");
    Tweens::NewSequence()
        ->Append(Tweens::DOAnchorPos(n, {100, 0}, 0.1f)->SetEase(Ease::Linear))
        ->Append(Tweens::DOAnchorPos(n, {100, 100}, 0.1f)->SetEase(Ease::Linear));
    Frames(9);
    // Frame 9 is half-way through the second tween. Had it taken its start value when it was
    // built, x would have gone back to 0 and be at 50 here.
    EXPECT_NEAR(n->anchoredPosition.x, 100, 1e-3f);
    EXPECT_NEAR(n->anchoredPosition.y, 50, 1e-3f);
    Frames(3);
    EXPECT_EQ(n->anchoredPosition, (Vector2{100, 100}));
}

TEST_F(SequenceTest, KillStopsChildrenAndCompleteRunsTheRestInOrder) {
    Node* n = Node::Create("n");
    float v = 0;
    Trip(n, {100, 0}, &v);
    Frames(12);
    // At 0.2 s the glide is a fifth done, so the kill must leave x part of the way and fire
    // neither the remaining callbacks nor done.
    EXPECT_EQ(Tweens::KillAll(n), 1);  // children are reached through their sequence only
    Frames(30);
    EXPECT_EQ(Events(), (Strings{"start", "out", "move"}));
    float x = n->anchoredPosition.x;
    EXPECT_GT(x, 0);
    EXPECT_LT(x, 100);

    // A new trip from where it stopped, killed with completion: it lands and reports once.
    events.clear();
    Trip(n, {0, 50}, &v);
    Frames(2);
    // Two frames in, only start and out have run; completing has to play the remaining steps
    // inside this call, in order, before done.
    EXPECT_EQ(Tweens::KillAll(n, true), 1);
    EXPECT_EQ(Events(), (Strings{"start", "out", "move", "mid", "in", "done"}));
    EXPECT_EQ(n->anchoredPosition, (Vector2{0, 50}));
    EXPECT_EQ(v, 0);
    Frames(40);
    EXPECT_EQ(Events().size(), 6u);
}

TEST_F(SequenceTest, RestartLoopsReplayChildrenAndCallbacks) {
    Node* n = Node::Create("n");
    int steps = 0, completes = 0;
    Tweens::NewSequence()
        ->Append(Tweens::DOAnchorPosX(n, 60, 0.2f)->SetEase(Ease::Linear))
        ->AppendCallback(Note("cb"))
        ->SetLoops(2)
        ->OnStepComplete([&] { ++steps; })
        ->OnComplete([&] { ++completes; });
    Frames(11);
    // After 11 of the 12 frames of a run, x is at 11/12 of 60.
    EXPECT_NEAR(n->anchoredPosition.x, 55, 1e-3f);
    Frame();  // the first run ends and the second begins from the start value
    EXPECT_NEAR(n->anchoredPosition.x, 0, 1e-3f);
    EXPECT_EQ(Events(), (Strings{"cb"}));
    Frames(6);  // half-way through the second run
    EXPECT_NEAR(n->anchoredPosition.x, 30, 1e-3f);
    Frames(6);
    EXPECT_EQ(n->anchoredPosition.x, 60);
    EXPECT_EQ(Events(), (Strings{"cb", "cb"}));
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(completes, 1);
}

TEST_F(SequenceTest, YoyoSequencePlaysBackToTheStart) {
    Node* n = Node::Create("n");
    Tweens::NewSequence()
        ->Append(Tweens::DOAnchorPosX(n, 60, 0.2f)->SetEase(Ease::Linear))
        ->Append(Tweens::DOAnchorPosY(n, 30, 0.2f)->SetEase(Ease::Linear))
        ->SetLoops(2, LoopType::Yoyo);
    Frames(24);
    EXPECT_EQ(n->anchoredPosition, (Vector2{60, 30}));
    Frames(18);  // back through the y tween and half of the x tween
    EXPECT_NEAR(n->anchoredPosition.x, 30, 1e-3f);
    EXPECT_EQ(n->anchoredPosition.y, 0);
    Frames(6);
    EXPECT_EQ(n->anchoredPosition, (Vector2{0, 0}));
}

TEST_F(SequenceTest, DiesWhenAChildsObjectIsDestroyed) {
    Node* n = Node::Create("n");
    Node* other = Node::Create("other");
    int completes = 0;
    engine::TweenHandle h = Tweens::NewSequence()
                                ->Append(Tweens::DOAnchorPosX(n, 60, 0.2f))
                                ->Append(Tweens::DOScale(other, 2, 0.2f))
                                ->OnComplete([&] { ++completes; })
                                ->handle();
    Frames(3);
    // The tween on this node has not started yet, at 0.05 s of the first 0.2 s, and losing its
    // target still ends the whole sequence.
    Node::Destroy(other);
    Frames(2);
    EXPECT_FALSE(h);
    Frames(30);
    EXPECT_EQ(completes, 0);
}

TEST_F(SequenceTest, MisuseIsRejected) {
    auto* child = Tweens::Value(0.0f, 1.0f, 0.1f, [](float) {});
    Sequence* s = Tweens::NewSequence()->Append(child);
    EXPECT_THROW(Tweens::NewSequence()->Append(child), std::invalid_argument);  // already nested
    EXPECT_THROW(s->Append(nullptr), std::invalid_argument);
    EXPECT_THROW(s->Append(s), std::invalid_argument);
    child->Kill(true);  // nested tweens are driven by their sequence only
    EXPECT_TRUE(child->IsActive());
    // This frame starts the sequence, and from then on its time line cannot be extended.
    Frame();
    EXPECT_THROW(s->AppendInterval(1), std::logic_error);  // started
    auto* running = Tweens::Value(0.0f, 1.0f, 1, [](float) {});
    Frame();
    // A tween that has already run a frame on its own cannot be taken into a sequence.
    EXPECT_THROW(Tweens::NewSequence()->Append(running), std::invalid_argument);
}

TEST_F(SequenceTest, AnEmptyOrCallbackOnlySequenceCompletesOnItsFirstFrame) {
    Tweens::NewSequence()->AppendCallback(Note("a"))->AppendCallback(Note("b"))->OnComplete(Note("done"));
    Tweens::NewSequence()->OnComplete(Note("empty"));
    // Both sequences have zero length, so one frame reaches their end; the callbacks still come
    // before done, and the sequence made first reports first.
    Frame();
    EXPECT_EQ(Events(), (Strings{"a", "b", "done", "empty"}));
}

}  // namespace
