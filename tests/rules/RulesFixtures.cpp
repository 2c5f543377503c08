#include "RulesFixtures.h"

#include "data/records/CountInfo.h"
#include "data/records/PlayerData.h"
#include "engine/store/KeyValueStore.h"
#include "rules/G.h"
#include "rules/TQConfig.h"
#include "rules/TQEnter.h"
#include "rules/TQGlassColor.h"
#include "rules/TQJourney.h"
#include "rules/TQScore.h"

namespace rulestest {

using torqly::TQ_Floor;

TQ_Floor MakeFloor(std::int32_t id, TQ_Floor::SizeType type, std::vector<std::int32_t> paneIds) {
    TQ_Floor f;
    f.id = id;
    f.type = type;
    for (auto pane : paneIds) {
        torqly::TQ_Glass g;
        g.id = pane;
        f.glasses.push_back(g);
    }
    f.holeCount = static_cast<std::int32_t>(paneIds.size()) * 2;
    return f;
}

std::vector<TQ_Floor> DealableFloors(int perType) {
    std::vector<TQ_Floor> floors;
    std::int32_t id = 1;
    for (auto type : torqly::ALL_SIZE_TYPES) {
        for (int i = 0; i < perType; ++i, ++id) {
            // Keeps 48 free for the floor added last: with perType 10 the ids run 1 to 47, then go
            // on at 49.
            if (id == 48) ++id;
            floors.push_back(MakeFloor(id, type));
        }
    }
    // Must stay last: tests drop floor 48 with pop_back.
    floors.push_back(MakeFloor(48, TQ_Floor::SizeType::Small));
    return floors;
}

void ResetRules() {
    torqly::G::Reset();
    torqly::TQConfig::Clear();
    torqly::TQEnter::ResetHooks();
    torqly::TQJourney::Reset();
    torqly::TQGlassColor::Reset();
    torqly::TQScore::ResetServices();
}

PlayerRecords::PlayerRecords() {
    torqly::PlayerData::Reset();
    engine::KeyValueStore::ResetDefault();
    engine::KeyValueStore::OpenDefault(_dir.str());
}

PlayerRecords::~PlayerRecords() {
    torqly::PlayerData::Reset();
    torqly::CountInfo::SetDateSource(nullptr);
    // Lets go of the default store here, in the body, because _dir is destroyed only after it.
    engine::KeyValueStore::ResetDefault();
}

}  // namespace rulestest
