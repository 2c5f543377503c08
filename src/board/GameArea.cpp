/*
 * Keeps the board's slots filled with floors and answers which floor is on top and which screws
 * are uncovered. Bind must find the slots first; Init then deals from the last slot down to slot
 * 0. Deal stamps a floor with the running _floorIdx, so a smaller number means an older floor
 * lying higher up, and the cover test, the top-floor search and the un-greying all compare these
 * numbers. When a pane falls, OnGlassDown refills its slot once that slot is empty, so slot order
 * stops matching depth after the first refill.
 */
#include "board/GameArea.h"

#include <algorithm>
#include <limits>

#include "board/GameAreaFloor.h"
#include "board/TQBoard.h"
#include "board/TQ_GlassItem.h"
#include "board/TQ_ScrewItem.h"
#include "config/LayerName.h"
#include "core/Log.h"
#include "engine/Node.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/Canvas.h"
#include "framework/util/NodeExtension.h"
#include "rules/TQCtrl.h"

namespace torqly {

namespace {
constexpr int FLOOR_LAYERS = LayerName::FLOOR_COUNT;
constexpr int GUIDE_SCREW_ORDER = 102;  // above the tutorial's overlay (100) and its box (101)
constexpr int GUIDE_REMOVED = 2;        // screws the tutorial box is pre-filled with
}  // namespace

// The scan stops at the first missing child or child without a GameAreaFloor, so numbering must
// have no gap: Floor0, Floor1 and Floor3 give two slots.
void GameArea::Bind() {
    canvas = node()->GetComponent<engine::Canvas>();
    floors.clear();
    for (int i = 0;; ++i) {
        engine::Node* n = node()->Find("Floor" + std::to_string(i));
        GameAreaFloor* f = n ? n->GetComponent<GameAreaFloor>() : nullptr;
        if (!f) break;
        floors.push_back(f);
    }
}

int GameArea::FreeLayer(const GameAreaFloor* except) const {
    // Two floors on the board never share a layer, so panes of different floors never collide.
    bool used[FLOOR_LAYERS] = {};
    for (const GameAreaFloor* f : floors) {
        if (f == except || f->isEmpty()) continue;
        // Floors store the absolute layer number; the range check keeps a value outside the floor
        // layers from indexing past the array.
        int k = f->layer - LayerName::FIRST_FLOOR;
        if (k >= 0 && k < FLOOR_LAYERS) used[k] = true;
    }
    for (int k = 0; k < FLOOR_LAYERS; ++k)
        if (!used[k]) return LayerName::FIRST_FLOOR + k;
    return LayerName::FIRST_FLOOR;
}

// Callers check beforehand that the controller and its sequence exist. The slot must already be
// empty, since the floor's Init appends panes to whatever it holds.
void GameArea::Deal(std::size_t slot, bool isGrey) {
    TQCtrl* ctrl = TQBoard::ctrl();
    TQ_FloorPtr floor = ctrl->seq->NextFloor();
    GameAreaFloor* f = floors[slot];
    // The slot being filled is excluded from the search, so its previous layer can be used again.
    f->Init(_floorIdx, *floor, isGrey, FreeLayer(f));
    _dealt.push_back(floor->id);
    _floorIdx += 1;
    // The first sibling draws before the others, which puts the newest floor beneath the older
    // ones.
    f->node()->SetAsFirstSibling();
}

void GameArea::Init() {
    _floorIdx = 0;
    _dealt.clear();
    // Testing before decrementing lets the unsigned index reach 0 without wrapping, and skips the
    // loop when there are no slots.
    for (std::size_t i = floors.size(); i-- > 0;)
        floors[i]->Clear();
    TQCtrl* ctrl = TQBoard::ctrl();
    if (!ctrl || !ctrl->seq) return;
    for (std::size_t i = floors.size(); i-- > 0;) {
        if (!ctrl->isEndless() && ctrl->seq->isFloorFinish()) break;
        // With four slots, slot 3 gets deal 0 and slot 2 gets deal 1, both clear; slots 1 and 0
        // get deals 2 and 3, both grey. If a level's sequence runs out earlier, the low slots stay
        // empty.
        Deal(i, i < 2);
    }
}

// Compares deal numbers rather than slots: with deals 4, 1, 2, 3 in slots 0 to 3 the answer is
// deal 1. An empty board yields a zeroed FirstLay.
FirstLay GameArea::GetTopFloor() const {
    FirstLay top;
    bool found = false;
    std::int32_t best = std::numeric_limits<std::int32_t>::max();
    for (const GameAreaFloor* f : floors) {
        // An emptied slot holds no floor any more.
        if (f->isEmpty()) continue;
        if (!found || f->floorIdx < best) {
            best = f->floorIdx;
            top = {f->floorId, f->floorIdx};
            found = true;
        }
    }
    return top;
}

bool GameArea::IsScrewCanMove(const TQ_ScrewItem* screw) const {
    const engine::CircleCollider2D* sc = screw->collider.get();
    if (!sc) return true;
    for (const GameAreaFloor* f : floors) {
        // A floor dealt at the same time or later lies level with the screw or beneath it and
        // cannot cover it.
        if (f->isEmpty() || f->floorIdx >= screw->floorIdx) continue;
        for (const TQ_GlassItem* pane : f->glasses) {
            const engine::Collider2D* pc = pane ? pane->collider.get() : nullptr;
            if (pc && sc->IsTouching(*pc)) return false;
        }
    }
    return true;
}

void GameArea::OnGlassDown(TQ_GlassItem* pane) {
    GameAreaFloor* slot = nullptr;
    std::size_t slotIdx = 0;
    for (std::size_t i = 0; i < floors.size(); ++i) {
        // An emptied slot keeps its old deal number, so Remove must also confirm the pane was
        // listed. A pane reported twice fails here the second time and cannot trigger another
        // deal.
        if (floors[i]->floorIdx == pane->floorIdx && floors[i]->Remove(pane)) {
            slot = floors[i];
            slotIdx = i;
            break;
        }
    }
    if (!slot || !slot->isEmpty()) return;
    TQCtrl* ctrl = TQBoard::ctrl();
    bool dealt = false;
    if (ctrl && ctrl->seq && (ctrl->isEndless() || !ctrl->seq->isFloorFinish())) {
        // Dealing comes before the un-grey loop because it raises _floorIdx. With deals 0 to 3
        // out, emptying floor 0 deals number 4 and makes _floorIdx 5; floors below 3 un-grey,
        // leaving 3 and 4 grey.
        Deal(slotIdx, true);
        dealt = true;
    }
    for (GameAreaFloor* f : floors)
        // With no floor left to deal, the last grey floors un-grey so a level can still be won.
        if (!dealt || f->floorIdx < _floorIdx - 2) f->DoUnGrey();
}

TQ_ScrewItem* GameArea::PrepareGuide() {
    if (floors.empty()) return nullptr;
    GameAreaFloor* top = floors.back();
    if (top->isEmpty() || top->glasses.empty() || !top->glasses[0] || top->glasses[0]->screws.size() < 2) {
        engine::Log::Error("[GameArea] PrepareGuide: the top floor's first pane needs two screws");
        return nullptr;
    }
    TQ_ScrewItem* guide = top->glasses[0]->screws[1];
    quorin::NodeExtension::ChangeCanvasSorting(guide->node(), "Default", GUIDE_SCREW_ORDER);
    int removed = 0;
    // The first slot visited is size - 2, so the top floor keeps all its screws. At most one screw
    // is taken from a pane, which spreads the two removals over two panes.
    for (std::size_t slot = floors.size() - 1; slot-- > 0 && removed < GUIDE_REMOVED;) {
        GameAreaFloor* f = floors[slot];
        if (f->isEmpty()) continue;
        // A snapshot: a pane that loses its last screw may leave the floor's list.
        std::vector<TQ_GlassItem*> panes = f->glasses;
        for (TQ_GlassItem* pane : panes) {
            if (removed >= GUIDE_REMOVED) break;
            if (!pane) continue;
            auto it = std::find_if(pane->screws.begin(), pane->screws.end(),
                                   [guide](const TQ_ScrewItem* s) { return s->colorIdx == guide->colorIdx; });
            if (it == pane->screws.end()) continue;
            TQ_ScrewItem* screw = *it;
            // The screw leaves its pane before going back to the pool, so the pane does not keep a
            // pointer to a recycled item.
            screw->RemoveFromGlass();
            screw->ReturnToPool();
            ++removed;
        }
    }
    return guide;
}

}  // namespace torqly
