#include "rules/TQSequenceBase.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "rules/ListExtension.h"
#include "rules/TQConst.h"
#include "rules/TQGlassColor.h"

namespace torqly {

namespace {

// The queues of the last disposed sequence: the next game's sequence takes them over, so its
// queues grow into memory the last game already had.
struct SpareQueues {
    std::vector<std::int32_t> boxes;
    std::vector<std::int32_t> screws;
    std::vector<TQ_FloorPtr> floors;
};

SpareQueues& Spare() {
    static SpareQueues spare;
    return spare;
}

// `to` takes `from`'s buffer and `from` the one `to` had, both emptied.
template <class T>
void HandOver(std::vector<T>& from, std::vector<T>& to) {
    to.swap(from);
    to.clear();
    from.clear();
}

bool Contains(const std::vector<std::int32_t>& list, std::int32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

TQSequenceBase::TQSequenceBase(std::int32_t mission) : _mission(mission) {
    _randomBox.emplace(mission);
    _randomFloor.emplace(mission);
    SpareQueues& spare = Spare();
    HandOver(spare.boxes, _boxColorSeq);
    HandOver(spare.screws, _screwColorSeq);
    HandOver(spare.floors, _floorsSeq);
    SeededRandom offsetRandom(mission);
    TQGlassColor::SetColorOffset(offsetRandom.Next(0, TQGlassColor::ColorCount()));
}

void TQSequenceBase::CheckUsable() const {
    if (_disposed) throw std::logic_error("TQSequence used after Dispose");
}

void TQSequenceBase::GetBoxSeq(int addCount) {
    CheckUsable();
    if (addCount <= 0) return;
    std::size_t stage = (_boxColorSeq.size() + static_cast<std::size_t>(addCount)) / 10;
    stage = std::min<std::size_t>(stage, TQConst::boxColorCount.size() - 1);
    std::int32_t maxColors = TQConst::boxColorCount[stage];
    // Scratch kept between calls: only the queues themselves grow.
    static thread_local std::vector<std::int32_t> batch;
    batch.clear();
    std::optional<std::int32_t> previous;
    if (!_boxColorSeq.empty()) previous = _boxColorSeq.back();
    for (int i = 0; i < addCount; ++i) {
        std::int32_t c = _randomBox->Next(maxColors);
        while (previous && c == *previous)
            c = _randomBox->Next(maxColors);
        batch.push_back(c);
        previous = c;
    }
    GetScrewColorSeq(batch);
    _boxColorSeq.insert(_boxColorSeq.end(), batch.begin(), batch.end());
}

void TQSequenceBase::GetScrewColorSeq(const std::vector<std::int32_t>& boxColors) {
    CheckUsable();
    static thread_local std::vector<std::int32_t> screws;
    screws.clear();
    for (int k = 0; k < 3; ++k)
        screws.insert(screws.end(), boxColors.begin(), boxColors.end());
    ListExtension::Shuffle(screws, &*_randomBox);
    _screwColorSeq.insert(_screwColorSeq.end(), screws.begin(), screws.end());
}

std::int32_t TQSequenceBase::NextBoxColor() {
    CheckUsable();
    if (isBoxFinish()) return -1;
    return _boxColorSeq[_boxIdx++];
}

std::int32_t TQSequenceBase::NextScrewColor() {
    CheckUsable();
    if (isScrewFinish())
        throw std::out_of_range("TQSequence.NextScrewColor: the screw queue is finished (" +
                                std::to_string(_screwColorSeq.size()) + " screws)");
    return _screwColorSeq[_screwIdx++];
}

TQ_FloorPtr TQSequenceBase::NextFloor() {
    CheckUsable();
    if (isFloorFinish())
        throw std::out_of_range("TQSequence.NextFloor: the floor queue is finished (" +
                                std::to_string(_floorsSeq.size()) + " floors)");
    return _floorsSeq[_floorIdx++];
}

std::int32_t TQSequenceBase::PeekNextBoxColor() {
    CheckUsable();
    EnsureBoxes(1);
    if (isBoxFinish()) throw std::out_of_range("TQSequence.PeekNextBoxColor: the box queue is finished");
    return _boxColorSeq[_boxIdx];
}

void TQSequenceBase::SetNextBoxColor(const std::vector<std::int32_t>& colors) {
    CheckUsable();
    // Without one valid colour the search below would draw every allowed batch in vain, so this is
    // refused before the queue changes.
    if (std::none_of(colors.begin(), colors.end(),
                     [](std::int32_t c) { return c >= 0 && c < TQConst::COLOR_COUNT; }))
        throw std::invalid_argument("TQSequence.SetNextBoxColor: no colour index 0 to 11 given");
    int appended = 0;
    for (std::size_t j = _boxIdx;; ++j) {
        if (j >= _boxColorSeq.size()) {
            if (appended++ == MAX_RESCUE_BATCHES)
                throw std::runtime_error("TQSequence.SetNextBoxColor: none of the colours came up in " +
                                         std::to_string(MAX_RESCUE_BATCHES) + " batches");
            GetBoxSeq(10);
        }
        // Swapping keeps the stock of colours unchanged, so the screws already queued still match
        // the boxes. With _boxIdx 4 and the first match at 7, entries 4 and 7 trade places; a
        // match at 4 stays put.
        if (Contains(colors, _boxColorSeq[j])) {
            ListExtension::Swap(_boxColorSeq, static_cast<int>(_boxIdx), static_cast<int>(j));
            return;
        }
    }
}

std::int32_t TQSequenceBase::DoPropBox(std::int32_t colorIdx, const std::vector<std::int32_t>& colors,
                                       const std::function<bool(std::int32_t)>& isCountB3) {
    CheckUsable();
    EnsureBoxes(2);
    if (isBoxFinish()) throw std::logic_error("TQSequence.DoPropBox: the box queue is finished");
    std::size_t last = _boxColorSeq.size() - 1;
    std::size_t i = _boxIdx;
    if (i < last) ++i;
    // The search begins after the next box where there is one and accepts the last box untested.
    // With _boxIdx 4 and last 9 it tests 5 to 8 and falls back to 9.
    while (i < last) {
        std::int32_t c = _boxColorSeq[i];
        if (!Contains(colors, c) && !(isCountB3 && isCountB3(c))) break;
        ++i;
    }
    std::int32_t r = _boxColorSeq[i];
    // The colour handed in takes the place of the one handed out, so the queue keeps its length
    // and the returned box is still dealt later in its new colour's stead.
    _boxColorSeq[i] = colorIdx;
    return r;
}

void TQSequenceBase::Dispose() {
    _randomBox.reset();
    _randomFloor.reset();
    SpareQueues& spare = Spare();
    HandOver(_boxColorSeq, spare.boxes);
    HandOver(_screwColorSeq, spare.screws);
    HandOver(_floorsSeq, spare.floors);
    _disposed = true;
}

}  // namespace torqly
