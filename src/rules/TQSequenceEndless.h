#pragma once
// The endless game's queues: they never run dry (another batch of 10 boxes and 30 screws, or 10
// more floors, is drawn when one does). The first floors are one of each size type in a fixed
// order, after the tutorial floor for a player who has not finished the tutorial.

#include "rules/TQSequenceBase.h"

namespace torqly {

class TQSequenceEndless : public TQSequenceBase {
public:
    // Reads the tutorial state through TQEnter's hooks.
    explicit TQSequenceEndless(std::int32_t mission);
    TQSequenceEndless(std::int32_t mission, bool isGuideFinish);

    std::int32_t NextBoxColor() override;
    std::int32_t NextScrewColor() override;
    TQ_FloorPtr NextFloor() override;

    // Size types of the start floors, in deal order.
    static constexpr TQ_Floor::SizeType START_TYPES[] = {
        TQ_Floor::SizeType::Small, TQ_Floor::SizeType::Middle, TQ_Floor::SizeType::LargeAngle,
        TQ_Floor::SizeType::Small, TQ_Floor::SizeType::Middle, TQ_Floor::SizeType::LargeEdge,
        TQ_Floor::SizeType::Large};
    // Draws one floor pick may take before it gives up (a qualifying floor is known to exist first).
    static constexpr int MAX_FLOOR_DRAWS = 1000000;

protected:
    void EnsureBoxes(std::size_t count) override;

private:
    void InitStartFloor(bool isGuideFinish);
    bool IsValidNextFloor(const TQ_Floor& floor) const;
    void GetNewFloor(int count);
};

}  // namespace torqly
