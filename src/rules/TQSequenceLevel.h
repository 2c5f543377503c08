#pragma once
// A level game's queues, made once from a level record: its floors in order and holeCount / 3
// boxes with three screws each. They end; only a relive rescue may append boxes.

#include "rules/TQSequenceBase.h"
#include "rules/TQ_Level.h"

namespace torqly {

class TQSequenceLevel : public TQSequenceBase {
public:
    // Raises TQConfigNotFound for an unknown level or floor id, std::invalid_argument for a hole count
    // beyond TQConfig::MAX_LEVEL_HOLES.
    TQSequenceLevel(std::int32_t mission, std::int32_t levelId);

    const TQ_LevelPtr& level() const { return _level; }

private:
    TQ_LevelPtr _level;
};

}  // namespace torqly
