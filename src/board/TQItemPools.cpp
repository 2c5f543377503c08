#include "board/TQItemPools.h"

#include <stdexcept>

#include "board/ScoreItem.h"
#include "board/ScrewToolBox.h"
#include "board/TQ_GlassItem.h"
#include "board/TQ_ScrewItem.h"
#include "framework/pool/NodePool.h"

namespace torqly {

namespace {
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
}

bool TQItemPools::isInited() {
    return InitedFlag();
}

TQ_ScrewItem* TQItemPools::PopScrew() {
    return quorin::NodePool<>::Pop<TQ_ScrewItem>();
}

std::string TQItemPools::GlassDirectory(std::int32_t glassId) {
    return "Glass/Glass" + std::to_string((glassId - 1) / 50 + 1) + "_50";
}

TQ_GlassItem* TQItemPools::PopGlass(std::int32_t glassId) {
    if (glassId <= 0)
        throw std::out_of_range(
            "Specified argument was out of the range of valid values. (Parameter 'glassId')");
    std::string name = "TQ_Glass_" + std::to_string(glassId);
    auto& pool = quorin::NodePool<TQ_GlassItem>::instance();
    pool.Init(name, GlassDirectory(glassId));
    return pool.Pop(name);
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
