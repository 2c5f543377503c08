#include "board/GameAreaFloor.h"

#include <algorithm>

#include "board/TQItemPools.h"
#include "board/TQ_GlassItem.h"
#include "engine/Node.h"

namespace torqly {

void GameAreaFloor::Init(std::int32_t floorIdx_, const TQ_Floor& floor, bool isGrey, int layer_) {
    floorId = floor.id;
    floorIdx = floorIdx_;
    layer = layer_;
    for (const TQ_Glass& rec : floor.glasses) {
        TQ_GlassItem* pane = TQItemPools::PopGlass(rec.id);
        engine::Node* pn = pane->node();
        pn->SetParent(node(), false);
        pn->SetActive(false);
        pn->anchoredPosition = {rec.pos.x, rec.pos.y};
        pn->localScale = {1, 1};
        pn->localRotation = 0;
        if (engine::Node* body = pane->body()) {
            // The body's offset is whatever the last fall left: placed from zero, as a new pane's.
            body->anchoredPosition = {0, 0};
            body->SetLocalPosition({0, 0});
            body->localRotation = rec.angleZ;
            body->localScale = {rec.xFlip ? -1.0f : 1.0f, rec.yFlip ? -1.0f : 1.0f};
        }
        pane->Init(floorIdx, layer);
        pane->SetGrey(isGrey);
        pn->SetActive(true);
        glasses.push_back(pane);
    }
}

void GameAreaFloor::Clear() {
    floorId = 0;
    floorIdx = 0;
    TQItemPools::ReturnAll(glasses);
}

void GameAreaFloor::DoUnGrey() {
    for (TQ_GlassItem* pane : glasses)
        if (pane) pane->DoUnGrey();
}

// Leaves floorId and floorIdx as they were, even when the last pane goes.
bool GameAreaFloor::Remove(TQ_GlassItem* pane) {
    auto it = std::find(glasses.begin(), glasses.end(), pane);
    if (it == glasses.end()) return false;
    glasses.erase(it);
    return true;
}

}  // namespace torqly
