#include "board/TQItemPools.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/ScoreItem.h"
#include "board/ScrewToolBox.h"
#include "board/TQ_GlassItem.h"
#include "board/TQ_ScrewItem.h"
#include "framework/pool/NodePool.h"
#include "rules/TQConfig.h"

namespace torqly {

namespace {
void PrepareGlass(std::int32_t glassId);
bool& InitedFlag() {
    static bool inited = false;
    return inited;
}
}  // namespace

void TQItemPools::Init() {
    if (InitedFlag()) return;
    InitedFlag() = true;
    const std::string dir(TEMPLATES);
    quorin::NodePool<>::InitPool<TQ_ScrewItem>(dir).Prepare(10);
    quorin::NodePool<>::InitPool<ScrewToolBox>(dir).Prepare(7);
    quorin::NodePool<>::InitPool<ScoreItem>(dir).Prepare(3);
    // Every pane shape of the catalogue is parked up front, so steady play builds no nodes.
    std::vector<std::int32_t> shapes;
    for (const auto& floor : TQConfig::floors())
        for (const auto& glass : floor->glasses)
            if (glass.id > 0 && std::find(shapes.begin(), shapes.end(), glass.id) == shapes.end())
                shapes.push_back(glass.id);
    for (std::int32_t id : shapes)
        PrepareGlass(id);
}

bool TQItemPools::isInited() {
    return InitedFlag();
}

TQ_ScrewItem* TQItemPools::PopScrew() {
    return quorin::NodePool<>::Pop<TQ_ScrewItem>();
}

namespace {
// What the shape's sub-pool must hold so that play never builds a pane: the floors on the board at
// once are distinct catalogue floors (a floor is not dealt again within the last few), and the panes
// of the floor that just left are held back by the pool for a moment after their return, so the need
// is the shape's count summed over the BOARD_FLOORS + 1 floors that hold the most of it.
int GlassNeed(std::int32_t glassId) {
    std::vector<int> counts;
    for (const auto& floor : TQConfig::floors()) {
        int n = 0;
        for (const auto& glass : floor->glasses)
            n += glass.id == glassId;
        if (n > 0) counts.push_back(n);
    }
    std::size_t take = std::min(counts.size(), static_cast<std::size_t>(TQItemPools::BOARD_FLOORS + 1));
    std::partial_sort(counts.begin(), counts.begin() + static_cast<std::ptrdiff_t>(take), counts.end(),
                      std::greater<>());
    int need = 0;
    for (std::size_t i = 0; i < take; ++i)
        need += counts[i];
    return need;
}

// The shape's sub-pool, made on first use with GlassNeed parked.
void PrepareGlass(std::int32_t glassId) {
    std::string name = "TQ_Glass_" + std::to_string(glassId);
    auto& pool = quorin::NodePool<TQ_GlassItem>::instance();
    if (pool.IsInited(name)) return;
    pool.Init(name, TQItemPools::GlassDirectory(glassId));
    pool.Prepare(name, std::max(1, GlassNeed(glassId)));
}
}  // namespace

int TQItemPools::GlassPoolSize(std::int32_t glassId) {
    return GlassNeed(glassId);
}

std::string TQItemPools::GlassDirectory(std::int32_t glassId) {
    return "Glass/Glass" + std::to_string((glassId - 1) / 50 + 1) + "_50";
}

TQ_GlassItem* TQItemPools::PopGlass(std::int32_t glassId) {
    if (glassId <= 0)
        throw std::out_of_range(
            "Specified argument was out of the range of valid values. (Parameter 'glassId')");
    PrepareGlass(glassId);
    return quorin::NodePool<TQ_GlassItem>::instance().Pop("TQ_Glass_" + std::to_string(glassId));
}

ScrewToolBox* TQItemPools::PopScrewBox() {
    return quorin::NodePool<>::Pop<ScrewToolBox>();
}

ScoreItem* TQItemPools::PopScoreItem() {
    return quorin::NodePool<>::Pop<ScoreItem>();
}

void TQItemPools::Clear() {
    quorin::NodePool<TQ_ScrewItem>::instance().DestroyAllItemCache();
    quorin::NodePool<ScrewToolBox>::instance().DestroyAllItemCache();
    quorin::NodePool<TQ_GlassItem>::instance().ClearAllSubPools();
}

void TQItemPools::Reset() {
    InitedFlag() = false;
}

}  // namespace torqly
