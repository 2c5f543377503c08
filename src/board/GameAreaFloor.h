#pragma once
// One floor slot of the board: shows one floor (its panes are children of the slot's node).

#include <cstdint>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "rules/TQ_Floor.h"

namespace torqly {

class TQ_GlassItem;

class GameAreaFloor final : public engine::Component {
    TORQLY_COMPONENT(GameAreaFloor)
public:
    std::int32_t floorId = 0;            // the floor shown, 0 after Clear
    std::int32_t floorIdx = 0;           // its deal number, 0 after Clear
    int layer = 0;                       // physics layer of its panes' bodies
    std::vector<TQ_GlassItem*> glasses;  // panes still on the board (items of the pane pool)

    void Init(std::int32_t floorIdx, const TQ_Floor& floor, bool isGrey, int layer);
    void Clear();
    void DoUnGrey();
    bool isEmpty() const { return glasses.empty(); }
    bool Remove(TQ_GlassItem* pane);
};

}  // namespace torqly
