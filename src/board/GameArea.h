#pragma once
// The board: a fixed row of floor slots (children "Floor0".."FloorN-1" with GameAreaFloor). Floors
// are dealt from the game's floor sequence; a newer floor lies beneath all older ones, the two
// newest are grey, and a floor that loses its last pane is replaced by the next one.
//
// Template property: "canvas" (child path of the board's drawing layer, default none: the node).

#include <cstdint>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace engine {
class Canvas;
}

namespace torqly {

class GameAreaFloor;
class TQ_GlassItem;
class TQ_ScrewItem;

// A floor and its deal number, for analytics.
struct FirstLay {
    std::int32_t id = 0;
    std::int32_t idx = 0;
};

class GameArea final : public engine::Component {
    TORQLY_COMPONENT(GameArea)
public:
    engine::Ref<engine::Canvas> canvas;
    std::vector<GameAreaFloor*> floors;  // the slots, found by Bind; slot 0 gets the deepest floor

    void Init();
    FirstLay GetTopFloor() const;
    bool IsScrewCanMove(const TQ_ScrewItem* screw) const;
    void OnGlassDown(TQ_GlassItem* pane);
    // Readies the tutorial: lifts the second screw of the top floor's first pane above the tutorial's
    // overlay and takes two screws of its colour off lower floors (the tutorial box starts with two of
    // them), so every colour stays a multiple of three. Returns the lifted screw, nullptr when the top
    // pane has fewer than two screws.
    TQ_ScrewItem* PrepareGuide();
    std::int32_t floorIdx() const { return _floorIdx; }
    // Floor ids in deal order for this game (the game log).
    const std::vector<std::int32_t>& dealtFloors() const { return _dealt; }

    void Bind() override;

private:
    void Deal(std::size_t slot, bool isGrey);
    int FreeLayer(const GameAreaFloor* except) const;
    std::int32_t _floorIdx = 0;
    std::vector<std::int32_t> _dealt;
};

}  // namespace torqly
