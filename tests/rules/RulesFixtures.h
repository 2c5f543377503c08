#pragma once
// Small catalogues and clean class-wide state for the rules tests.

#include <cstdint>
#include <vector>

#include "rules/TQ_Floor.h"
#include "rules/TQ_Level.h"
#include "support/TempDir.h"

namespace rulestest {

// A floor with the given panes (pane ids), hole count = panes * 2.
torqly::TQ_Floor MakeFloor(std::int32_t id, torqly::TQ_Floor::SizeType type,
                           std::vector<std::int32_t> paneIds = {1});

// A dealable catalogue: `perType` floors of each size type with ids 1.., plus floor 48 (Small).
std::vector<torqly::TQ_Floor> DealableFloors(int perType = 4);

// Resets TQConfig, G, TQEnter hooks, the journey's game, TQGlassColor and TQScore services.
void ResetRules();

// Fresh player records in a store of their own temporary folder while it lives (the game entry and
// the endless sequence read and count on CountInfo).
class PlayerRecords {
public:
    PlayerRecords();
    ~PlayerRecords();
    PlayerRecords(const PlayerRecords&) = delete;
    PlayerRecords& operator=(const PlayerRecords&) = delete;

private:
    testsupport::TempDir _dir;
};

}  // namespace rulestest
