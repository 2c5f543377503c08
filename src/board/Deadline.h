#pragma once
// The trigger under the board: a pane without screws that falls into it leaves its floor and goes
// back to its pool. A pane that enters while still pinned (a long pane swinging low) is watched
// and taken once its last screw has gone, as long as it still touches the trigger.

#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/physics/Collider2D.h"

namespace torqly {

class TQ_GlassItem;

class Deadline final : public engine::Component, public engine::ITriggerHandler2D {
    TORQLY_COMPONENT(Deadline)
public:
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void FixedUpdate() override;
    void Bind() override;

private:
    void Take(TQ_GlassItem* pane);
    engine::Ref<engine::Collider2D> _trigger;
    std::vector<engine::Ref<TQ_GlassItem>> _pinned;
};

}  // namespace torqly
