/*
 * Builds all queues of a level in the constructor and overrides no read method, so the base class
 * deals them until they are finished. Floors are looked up by id first, and an unknown id ends
 * construction before any box is drawn.
 */
#include "rules/TQSequenceLevel.h"

#include "rules/TQConfig.h"

#include <stdexcept>
#include <string>

namespace torqly {

TQSequenceLevel::TQSequenceLevel(std::int32_t mission, std::int32_t levelId)
    : TQSequenceBase(mission), _level(TQConfig::GetLevel(levelId)) {
    for (std::int32_t id : _level->floors)
        _floorsSeq.push_back(TQConfig::GetFloor(id));
    // A store filled without Load's check may hold any count; boxes are made before anything is dealt.
    if (_level->holeCount < 0 || _level->holeCount > TQConfig::MAX_LEVEL_HOLES)
        throw std::invalid_argument("TQSequenceLevel: level " + std::to_string(_level->id) +
                                    " has holeCount " + std::to_string(_level->holeCount) + ", at most " +
                                    std::to_string(TQConfig::MAX_LEVEL_HOLES) + " can be dealt");
    int total = _level->holeCount / 3;
    if (_level->holeCount < 60) {
        GetBoxSeq(total);
        return;
    }
    // Batch sizes shape the colours and shuffles, so the split matters: 100 holes give 33 boxes,
    // made as 20, 10 and 3, while 90 holes give 30, made as 20 and 10.
    GetBoxSeq(20);
    while (total - static_cast<int>(_boxColorSeq.size()) > 10)
        GetBoxSeq(10);
    if (static_cast<int>(_boxColorSeq.size()) < total)
        GetBoxSeq(total - static_cast<int>(_boxColorSeq.size()));
}

}  // namespace torqly
