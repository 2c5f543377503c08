#include "rules/TQSequenceLevel.h"

#include "rules/TQConfig.h"

namespace torqly {

TQSequenceLevel::TQSequenceLevel(std::int32_t mission, std::int32_t levelId)
    : TQSequenceBase(mission), _level(TQConfig::GetLevel(levelId)) {
    for (std::int32_t id : _level->floors)
        _floorsSeq.push_back(TQConfig::GetFloor(id));
    int total = _level->holeCount / 3;
    if (_level->holeCount < 60) {
        GetBoxSeq(total);
        return;
    }
    GetBoxSeq(20);
    while (total - static_cast<int>(_boxColorSeq.size()) > 10)
        GetBoxSeq(10);
    if (static_cast<int>(_boxColorSeq.size()) < total)
        GetBoxSeq(total - static_cast<int>(_boxColorSeq.size()));
}

}  // namespace torqly
