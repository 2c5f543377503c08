#include "board/PropHammer.h"

#include <algorithm>
#include <cmath>

#include "board/GameArea.h"
#include "board/TQBoard.h"
#include "board/TQ_GlassItem.h"
#include "data/records/CountInfo.h"
#include "engine/Node.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/DialogManager.h"

namespace torqly {

namespace {

int SortingOrderOf(const quorin::Dialog* dialog) {
    const engine::Canvas* c = dialog ? dialog->canvas() : nullptr;
    return c ? c->sortingOrder : 0;
}

// Where the primary button went down in this frame: the first press, not wherever the pointer
// ended up by the frame's end.
engine::Vector2 PressPosition() {
    for (const engine::PointerInput& e : engine::Input::frameEvents())
        if (e.kind == engine::PointerInput::Kind::Down && e.button == 0) return e.position;
    return engine::Input::mousePosition();
}

}  // namespace

PropButton::Stock PropHammer::stock() const {
    return &CountInfo::propHammer;
}

void PropHammer::Awake() {
    PropButton::Awake();
    engine::Ref<PropHammer> self = this;
    _dialogOpen = quorin::DialogManager::AddOnDialogOpen([self](quorin::Dialog* opened) {
        PropHammer* h = self.get();
        if (!h || !TQBoard::isInPropHammer || !opened) return;
        const quorin::Dialog* own = h->node()->GetComponentInParent<quorin::Dialog>();
        if (opened == own) return;
        // A press meant for the dialog must not fall through to the board.
        if (!own || SortingOrderOf(opened) > SortingOrderOf(own)) h->ExitInHammer();
    });
}

void PropHammer::OnDestroy() {
    _dialogOpen = {};
    PropButton::OnDestroy();
}

void PropHammer::OnClick() {
    if (TQBoard::isInPropHammer) {
        ExitInHammer();
        return;
    }
    if (count() > 0) {
        SetArmed(true);
        return;
    }
    RequestAd();
}

void PropHammer::ExitInHammer() {
    SetArmed(false);
}

void PropHammer::SetArmed(bool armed) {
    TQBoard::isInPropHammer = armed;
    GameArea* area = TQBoard::gameArea();
    if (engine::Canvas* c = area ? area->canvas.get() : nullptr) {
        // Above the mask while armed; otherwise the board draws with its screen as before.
        const quorin::Dialog* own = node()->GetComponentInParent<quorin::Dialog>();
        c->overrideSorting = armed;
        c->sortingOrder = SortingOrderOf(own) + (armed ? ARMED_BOARD_ORDER : 0);
    }
    if (engine::Node* m = propHammerMask.get()) m->SetActive(armed);
}

bool PropHammer::IsPressOnBoard(engine::Vector2 screen) const {
    std::vector<engine::RaycastResult> hits = engine::EventSystem::RaycastAll(screen);
    if (hits.empty()) return true;
    const engine::Node* top = hits.front().node.get();
    const GameArea* area = TQBoard::gameArea();
    return top && area && top->IsChildOf(area->node());
}

void PropHammer::Update() {
    if (!TQBoard::isInPropHammer || !engine::Input::GetMouseButtonDown(0)) return;
    engine::Vector2 screen = PressPosition();
    if (!IsPressOnBoard(screen)) return;
    engine::Vector2 world = engine::Camera::main().ScreenToWorldPoint(screen);
    if (!std::isfinite(world.x) || !std::isfinite(world.y)) return;
    float radius = HIT_RADIUS * node()->lossyScale().x;
    CheckHammerResult(engine::Physics2D::CircleCastAll(world, radius, {0, 0}));
}

void PropHammer::CheckHammerResult(const std::vector<engine::RaycastHit2D>& hits) {
    // A screw on a pane is the pane's child, so a hit on it counts for its pane; screws in boxes
    // and cache holes and the trigger count for nothing. A grey pane's body is out of the physics
    // but its screws' bodies are not: a hit on one of them must not reach the grey pane.
    std::vector<TQ_GlassItem*> panes;
    for (const engine::RaycastHit2D& hit : hits) {
        engine::Node* n = hit.collider ? hit.collider->node() : nullptr;
        TQ_GlassItem* pane = n ? n->GetComponentInParent<TQ_GlassItem>() : nullptr;
        if (pane && !pane->isGrey()) panes.push_back(pane);
    }
    if (panes.empty()) return;
    std::stable_sort(panes.begin(), panes.end(), [](const TQ_GlassItem* a, const TQ_GlassItem* b) {
        return TQ_GlassItem::FloorCMP(a, b) < 0;
    });
    panes.front()->OnHammer();
    ExitInHammer();
    count() = std::max(0, count() - 1);
    Refresh();
}

}  // namespace torqly
