/*
 * Fills a pooled step with one piece of work and empties it again. Each setter clears first, so at
 * most one of enumerator, yieldInstruction and action is left set, whatever the step held before.
 */
#include "framework/loop/StepTaskStream.h"

namespace quorin {

StepTaskStream* StepTaskStream::Set(engine::StepSequence& sequence) {
    Clear();
    enumerator = &sequence;
    return this;
}

StepTaskStream* StepTaskStream::Set(std::unique_ptr<engine::StepSequence> sequence) {
    Clear();
    _ownedSequence = std::move(sequence);
    enumerator = _ownedSequence.get();
    return this;
}

StepTaskStream* StepTaskStream::Set(engine::WaitObject& wait) {
    Clear();
    yieldInstruction = &wait;
    return this;
}

StepTaskStream* StepTaskStream::Set(std::unique_ptr<engine::WaitObject> wait) {
    Clear();
    _ownedWait = std::move(wait);
    yieldInstruction = _ownedWait.get();
    return this;
}

StepTaskStream* StepTaskStream::Set(std::function<void()> callback) {
    Clear();
    action = std::move(callback);
    return this;
}

StepTaskStream* StepTaskStream::SetOneFrame() {
    Clear();
    // The wait is a member reused along with the stream, so it is reset before each use.
    _oneFrame.Reset();
    enumerator = &_oneFrame;
    return this;
}

StepTaskStream* StepTaskStream::SetSeconds(float seconds) {
    Clear();
    _seconds.Set(seconds);
    yieldInstruction = &_seconds;
    return this;
}

void StepTaskStream::OnRecycle() {
    ObjectRecycleItem::OnRecycle();
    Clear();
}

void StepTaskStream::Clear() {
    // The bare pointers go first, so none is left aimed at an owned object once its owner frees
    // it.
    enumerator = nullptr;
    yieldInstruction = nullptr;
    action = nullptr;
    _ownedSequence.reset();
    _ownedWait.reset();
}

}  // namespace quorin
