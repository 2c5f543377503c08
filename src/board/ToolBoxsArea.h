#pragma once
// The row of tool boxes above the board: 2 to 4 open slots (markers "Pos0".."Pos3"); a new box
// slides into slot 0 and older boxes move towards higher slots. Unlock buttons "Unlock0" and
// "Unlock1" stand for the third and fourth slot. Boxes are children of "Boxes" (or of the row).

#include <array>
#include <cstdint>
#include <vector>
#include "core/Math.h"

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace torqly {

class ScrewToolBox;
class TQ_ScrewItem;
class UnlockBoxBtn;

class ToolBoxsArea final : public engine::Component {
    TORQLY_COMPONENT(ToolBoxsArea)
public:
    static constexpr float MOVE_TIME = 0.2f;   // seconds
    static constexpr float ENTER_SHIFT = 100;  // canvas units a new box slides in from

    std::int32_t curCount = 2;
    std::vector<engine::Ref<engine::Node>> poss;
    std::vector<engine::Ref<UnlockBoxBtn>> unlockBoxBtn;

    void InitBox();
    bool TryFillScrew(TQ_ScrewItem* item);
    void OnBoxFull(ScrewToolBox* box);
    void UnLockNewBox();
    // The box switch; false when there is nothing to switch (no box, or no next colour).
    bool DoPropBox();

    ScrewToolBox* box(std::size_t slot) const { return slot < _boxs.size() ? _boxs[slot] : nullptr; }
    bool Contains(const ScrewToolBox* box) const;
    // No box is completing, entering or moving, and no screw is travelling into a box.
    bool IsSettled() const;
    // Box colours in the order they entered the row in this game.
    const std::vector<std::int32_t>& enteredColors() const { return _entered; }

    void Bind() override;

private:
    void NextBox(std::int32_t idx, std::int32_t colorIdx);
    void DoBoxMove(std::int32_t nextColorIdx);
    void CheckCacheToBox(ScrewToolBox* box);
    void MoveBox(ScrewToolBox* box, std::size_t slot, engine::Vector2 from);
    engine::Node* boxesNode() const;
    std::array<ScrewToolBox*, 4> _boxs{};
    std::vector<TQ_ScrewItem*> _pulled;  // CheckCacheToBox's list, kept for its buffer
    std::vector<std::int32_t> _entered;
};

}  // namespace torqly
