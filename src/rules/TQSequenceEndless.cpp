#include "rules/TQSequenceEndless.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "data/records/PlayerData.h"
#include "rules/ListExtension.h"
#include "rules/TQConfig.h"

namespace torqly {

namespace {

std::string Describe(const TQ_Floor& floor) {
    return "floor " + std::to_string(floor.id) + " (" + std::string(ToString(floor.type)) + ")";
}

}  // namespace

TQSequenceEndless::TQSequenceEndless(std::int32_t mission)
    : TQSequenceEndless(mission, PlayerData::countInfo().isGuideFinish) {}

TQSequenceEndless::TQSequenceEndless(std::int32_t mission, bool isGuideFinish) : TQSequenceBase(mission) {
    // Starts with 20 boxes and 60 screws in a single batch; two batches of 10 would use other
    // colour stages and shuffles.
    GetBoxSeq(20);
    InitStartFloor(isGuideFinish);
}

std::int32_t TQSequenceEndless::NextBoxColor() {
    CheckUsable();
    // Guarantees an unread box, so the base method's -1 for a finished queue does not occur here.
    EnsureBoxes(1);
    return TQSequenceBase::NextBoxColor();
}

void TQSequenceEndless::EnsureBoxes(std::size_t count) {
    // Batches only depend on the queue's length, so growing early deals the same boxes.
    while (_boxColorSeq.size() < _boxIdx + count)
        GetBoxSeq(10);
}

std::int32_t TQSequenceEndless::NextScrewColor() {
    CheckUsable();
    // Running out of screws also adds 10 boxes, even if unread boxes remain, because the two
    // queues may only grow as a pair.
    if (_screwIdx >= _screwColorSeq.size()) GetBoxSeq(10);
    return TQSequenceBase::NextScrewColor();
}

TQ_FloorPtr TQSequenceEndless::NextFloor() {
    CheckUsable();
    if (_floorIdx >= _floorsSeq.size()) GetNewFloor(10);
    return TQSequenceBase::NextFloor();
}

void TQSequenceEndless::InitStartFloor(bool isGuideFinish) {
    const auto& floors = TQConfig::floors();
    // Room for the start, the tutorial floor and the first batch dealt after them.
    _floorsSeq.reserve(std::size(START_TYPES) + 1 + 10);
    auto inQueue = [&](const TQ_FloorPtr& f) {
        return std::find(_floorsSeq.begin(), _floorsSeq.end(), f) != _floorsSeq.end();
    };
    for (auto type : START_TYPES) {
        auto fits = [&](const TQ_FloorPtr& f) { return f && f->type == type && !inQueue(f); };
        // Check first, so an unsuitable catalogue fails at once instead of drawing for ever.
        if (std::none_of(floors.begin(), floors.end(), fits))
            throw std::runtime_error(
                "TQSequenceEndless: the floor catalogue has too few floors of size type " +
                std::string(ToString(type)) + " for the start (needs " +
                std::to_string(TQConfig::StartFloorsNeeded(type)) + ")");
        for (int draws = 0;; ++draws) {
            if (draws == MAX_FLOOR_DRAWS)
                throw std::runtime_error("TQSequenceEndless: no start floor of size type " +
                                         std::string(ToString(type)) + " came up");
            TQ_FloorPtr f = ListExtension::GetRandomItem(floors, *_randomFloor);
            if (fits(f)) {
                _floorsSeq.push_back(f);
                break;
            }
        }
    }
    if (!isGuideFinish) {
        auto it = std::find_if(floors.begin(), floors.end(),
                               [](const TQ_FloorPtr& f) { return f->id == TQConfig::GUIDE_FLOOR_ID; });
        if (it == floors.end())
            throw std::runtime_error("TQSequenceEndless: the tutorial needs floor " +
                                     std::to_string(TQConfig::GUIDE_FLOOR_ID) +
                                     ", the floor catalogue has none");
        _floorsSeq.insert(_floorsSeq.begin(), *it);
    }
}

bool TQSequenceEndless::IsValidNextFloor(const TQ_Floor& floor) const {
    if (_floorsSeq.empty()) return true;
    if (floor.type == _floorsSeq.back()->type) return false;
    // Looks back over at most six floors: with 3 queued it checks all 3, with 20 it checks indexes
    // 14 to 19.
    std::size_t n = std::min<std::size_t>(6, _floorsSeq.size());
    for (std::size_t k = 1; k <= n; ++k) {
        if (_floorsSeq[_floorsSeq.size() - k]->id == floor.id) return false;
    }
    return true;
}

void TQSequenceEndless::GetNewFloor(int count) {
    const auto& floors = TQConfig::floors();
    for (int c = 0; c < count; ++c) {
        // Checked again for every floor, since each one added changes both the barred size type
        // and the last six ids. The start floors are already queued, so back() has an element to
        // describe.
        if (std::none_of(floors.begin(), floors.end(),
                         [&](const TQ_FloorPtr& f) { return IsValidNextFloor(*f); }))
            throw std::runtime_error("TQSequenceEndless: no floor in the catalogue may follow " +
                                     Describe(*_floorsSeq.back()) +
                                     ": every floor has its size type or is among the last six dealt");
        for (int draws = 0;; ++draws) {
            if (draws == MAX_FLOOR_DRAWS)
                throw std::runtime_error("TQSequenceEndless: no valid floor after " +
                                         Describe(*_floorsSeq.back()) + " came up");
            TQ_FloorPtr f = ListExtension::GetRandomItem(floors, *_randomFloor);
            if (IsValidNextFloor(*f)) {
                _floorsSeq.push_back(f);
                break;
            }
        }
    }
}

}  // namespace torqly
