#pragma once
// One step of a StepTask: a nested sequence to run to its end, a wait object, or an action.

#include <functional>
#include <memory>

#include "engine/Routine.h"
#include "framework/pool/ObjectRecycleItem.h"

namespace quorin {

class StepTaskStream final : public ObjectRecycleItem {
public:
    // Exactly one is set. The stream owns what it was handed as unique_ptr and its own one-frame
    // and seconds waits; anything handed by reference stays the caller's.
    engine::StepSequence* enumerator = nullptr;
    engine::WaitObject* yieldInstruction = nullptr;
    std::function<void()> action;

    StepTaskStream* Set(engine::StepSequence& sequence);
    StepTaskStream* Set(std::unique_ptr<engine::StepSequence> sequence);
    StepTaskStream* Set(engine::WaitObject& wait);
    StepTaskStream* Set(std::unique_ptr<engine::WaitObject> wait);
    StepTaskStream* Set(std::function<void()> callback);
    // A nested sequence that waits exactly one frame.
    StepTaskStream* SetOneFrame();
    // A wait for seconds of scaled game time.
    StepTaskStream* SetSeconds(float seconds);

    void OnRecycle() override;
    void Dispose() override { Clear(); }

private:
    void Clear();
    std::unique_ptr<engine::StepSequence> _ownedSequence;
    std::unique_ptr<engine::WaitObject> _ownedWait;
    engine::WaitOneFrame _oneFrame;
    engine::WaitForSeconds _seconds;
};

}  // namespace quorin
