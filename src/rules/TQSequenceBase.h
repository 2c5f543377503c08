#pragma once
// The three queues of one game (box colours, screw colours, floors) drawn from generators seeded
// with the game's seed. Owned by the game controller; unusable after Dispose.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/BlockPool.h"
#include "rules/SeededRandom.h"
#include "rules/TQ_Floor.h"

namespace torqly {

class TQSequenceBase : public engine::PoolAllocated {
public:
    explicit TQSequenceBase(std::int32_t mission);
    virtual ~TQSequenceBase() = default;
    TQSequenceBase(const TQSequenceBase&) = delete;
    TQSequenceBase& operator=(const TQSequenceBase&) = delete;

    std::int32_t mission() const { return _mission; }

    bool isBoxFinish() const { return _boxIdx >= _boxColorSeq.size(); }
    bool isScrewFinish() const { return _screwIdx >= _screwColorSeq.size(); }
    bool isFloorFinish() const { return _floorIdx >= _floorsSeq.size(); }

    // The next box colour, advancing; -1 when the queue is finished.
    virtual std::int32_t NextBoxColor();
    // The next screw colour, advancing; raises std::out_of_range past the end.
    virtual std::int32_t NextScrewColor();
    // The next floor, advancing; raises std::out_of_range past the end.
    virtual TQ_FloorPtr NextFloor();
    // The next box colour without advancing; raises std::out_of_range when the queue is finished (an
    // endless queue is extended first, so it never is).
    std::int32_t PeekNextBoxColor();

    // Relive rescue: swaps the first queued box whose colour is in colors to the front (appending
    // batches of 10 when needed). colors must hold at least one colour index 0 to 11.
    void SetNextBoxColor(const std::vector<std::int32_t>& colors);
    // Box switch: writes colorIdx back into the queue and returns the replacement colour. A colour
    // qualifies when it is not in colors and isCountB3 (the reserve holds 3 or more of it) is false.
    // An endless queue first grows until it holds a box after the next one.
    std::int32_t DoPropBox(std::int32_t colorIdx, const std::vector<std::int32_t>& colors,
                           const std::function<bool(std::int32_t)>& isCountB3);

    // Drops both generators and the three queues.
    void Dispose();
    bool isDisposed() const { return _disposed; }

    // Read-only views of the queues and read positions.
    const std::vector<std::int32_t>& boxColorSeq() const { return _boxColorSeq; }
    const std::vector<std::int32_t>& screwColorSeq() const { return _screwColorSeq; }
    const std::vector<TQ_FloorPtr>& floorsSeq() const { return _floorsSeq; }
    std::size_t boxIdx() const { return _boxIdx; }
    std::size_t screwIdx() const { return _screwIdx; }
    std::size_t floorIdx() const { return _floorIdx; }

    // Most batches SetNextBoxColor appends before it gives up on colours the queue never deals.
    static constexpr int MAX_RESCUE_BATCHES = 1000;

protected:
    // Appends one batch of addCount boxes and their 3 * addCount shuffled screws.
    void GetBoxSeq(int addCount);
    void GetScrewColorSeq(const std::vector<std::int32_t>& boxColors);
    void CheckUsable() const;
    // Makes sure `count` boxes from _boxIdx on are queued where the queue may grow; nothing in the base.
    virtual void EnsureBoxes(std::size_t count) { (void)count; }

    std::int32_t _mission;
    std::optional<SeededRandom> _randomBox;
    std::optional<SeededRandom> _randomFloor;
    std::vector<std::int32_t> _boxColorSeq;
    std::vector<std::int32_t> _screwColorSeq;
    std::vector<TQ_FloorPtr> _floorsSeq;
    std::size_t _boxIdx = 0;
    std::size_t _screwIdx = 0;
    std::size_t _floorIdx = 0;
    bool _disposed = false;
};

}  // namespace torqly
