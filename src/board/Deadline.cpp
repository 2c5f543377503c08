/*
 * Removes panes that have dropped below the board. Free panes go at once on entering the trigger;
 * pinned ones join a list that each physics step checks again.
 */
#include "board/Deadline.h"

#include "board/GameArea.h"
#include "board/TQBoard.h"
#include "board/TQ_GlassItem.h"
#include "core/Log.h"
#include "engine/Node.h"

namespace torqly {

void Deadline::Bind() {
    _trigger = node()->GetComponent<engine::Collider2D>();
}

void Deadline::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other || !other->node()) return;
    TQ_GlassItem* pane = other->node()->GetComponentInParent<TQ_GlassItem>();
    if (!pane) {
        engine::Log::Error("[Deadline] unknown go : " + other->node()->name);
        return;
    }
    if (!pane->screws.empty()) {
        _pinned.emplace_back(pane);
        return;
    }
    Take(pane);
}

void Deadline::Take(TQ_GlassItem* pane) {
    // The game area is told first, while the pane is still in use and not yet back in the pool.
    if (GameArea* area = TQBoard::gameArea()) area->OnGlassDown(pane);
    pane->ReturnToPool();
}

void Deadline::FixedUpdate() {
    if (_pinned.empty()) return;
    engine::Collider2D* trigger = _trigger.get();
    for (std::size_t i = 0; i < _pinned.size();) {
        TQ_GlassItem* pane = _pinned[i].get();
        engine::Collider2D* c = pane ? pane->collider.get() : nullptr;
        // A watched pane may have been recycled or hidden by other means; such entries are dropped
        // without counting as fallen.
        bool inUse = pane && !pane->isRecycled && c && pane->node()->activeInHierarchy();
        if (!inUse || !trigger || !trigger->IsTouching(*c)) {
            // The index stays put: after erasing entry 1 of three, the old entry 2 sits at 1.
            _pinned.erase(_pinned.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (pane->screws.empty()) {
            _pinned.erase(_pinned.begin() + static_cast<std::ptrdiff_t>(i));
            Take(pane);
        } else {
            ++i;
        }
    }
}

}  // namespace torqly
