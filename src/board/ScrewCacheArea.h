#pragma once
// The cache row: screws no box can take wait in its holes ("Hole0".."Hole9", 5 open at the start,
// up to 10) until a new box of their colour arrives. A full row ends the game unless a rescue is
// taken; the end is judged only once the boxes have settled, so a pull that would free holes counts.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace torqly {

class TQ_ScrewItem;

class ScrewCacheArea final : public engine::Component {
    TORQLY_COMPONENT(ScrewCacheArea)
public:
    static constexpr int MAX_HOLES = 10;
    static constexpr int START_HOLES = 5;
    static constexpr float HOLE_GAP = 64;     // canvas units
    static constexpr float MOVE_TIME = 0.2f;  // seconds

    std::int32_t curCount = START_HOLES;
    std::vector<engine::Ref<engine::Node>> holes;

    void Init();
    bool TryFillScrew(TQ_ScrewItem* screw);
    std::vector<TQ_ScrewItem*> TryCacheToBox(std::int32_t colorIdx, std::int32_t leftHoleCount);
    // The same into `list` (emptied first), whose buffer the caller keeps.
    void TryCacheToBox(std::int32_t colorIdx, std::int32_t leftHoleCount, std::vector<TQ_ScrewItem*>& list);
    std::vector<std::int32_t> GetCurColors() const;
    void ClearAfterAD();
    void UnLockNewHole();
    static float GetPosX(int idx, int mid, bool isOdd);
    std::int32_t ScrewCount() const;
    TQ_ScrewItem* screwAt(std::size_t i) const { return i < _screws.size() ? _screws[i] : nullptr; }

    // The end-of-game offer that is up was answered with a rescue: the game goes on, judged afresh.
    void OnRescued();
    // The game has ended (game over or won): later arrivals open nothing.
    void MarkGameEnded() { _ended = true; }
    bool isEndOpen() const { return _endOpen || _ended; }

    void Bind() override;
    void Update() override;

private:
    void OnArrive();
    void Judge();
    void OnFull();
    std::array<TQ_ScrewItem*, MAX_HOLES> _screws{};
    bool _judgePending = false;
    bool _endOpen = false;  // a relive or game-over dialog is up for this row
    bool _ended = false;
};

}  // namespace torqly
