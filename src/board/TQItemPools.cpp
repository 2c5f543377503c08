#include "board/TQItemPools.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/ScoreItem.h"
#include "board/ScrewToolBox.h"
#include "board/TQ_GlassItem.h"
#include "board/TQ_ScrewItem.h"
#include "framework/loop/Timer.h"
#include "framework/loop/TimerExecutor.h"
#include "framework/pool/NodePool.h"
#include "rules/TQConfig.h"

namespace torqly {

namespace {
void PrepareGlass(std::int32_t glassId);
int GlassNeed(std::int32_t glassId);
bool& InitedFlag() {
    static bool inited = false;
    return inited;
}

// The pane shapes still to be parked, in catalogue order, and the next one to look at.
struct Parking {
    std::vector<std::int32_t> shapes;
    std::size_t next = 0;
};
Parking& Pending() {
    static Parking parking;
    return parking;
}

quorin::NodePool<TQ_GlassItem>::NPool& GlassSubPool(std::int32_t glassId) {
    PrepareGlass(glassId);
    return *quorin::NodePool<TQ_GlassItem>::instance().pools.at("TQ_Glass_" + std::to_string(glassId));
}

// Parks up to budget panes; true once every shape holds what it needs.
bool ParkSome(int budget) {
    Parking& p = Pending();
    while (p.next < p.shapes.size()) {
        std::int32_t id = p.shapes[p.next];
        auto& sub = GlassSubPool(id);
        for (int need = GlassNeed(id); sub.madeCount() < need; sub.Grow())
            if (budget-- <= 0) return false;
        ++p.next;
    }
    return true;
}
}  // namespace

void TQItemPools::Init() {
    if (InitedFlag()) return;
    InitedFlag() = true;
    const std::string dir(TEMPLATES);
    quorin::NodePool<>::InitPool<TQ_ScrewItem>(dir).Prepare(10);
    quorin::NodePool<>::InitPool<ScrewToolBox>(dir).Prepare(7);
    quorin::NodePool<>::InitPool<ScoreItem>(dir).Prepare(3);
    // Every pane shape of the catalogue is parked, so steady play builds no nodes; a few per frame
    // from the first frame on, so the board is on screen first. A shape dealt before its turn makes
    // what it needs then and there.
    Parking& p = Pending();
    p = {};
    for (const auto& floor : TQConfig::floors())
        for (const auto& glass : floor->glasses)
            if (glass.id > 0 && std::find(p.shapes.begin(), p.shapes.end(), glass.id) == p.shapes.end())
                p.shapes.push_back(glass.id);
    if (!quorin::TimerExecutor::instance()) {
        ParkSome(std::numeric_limits<int>::max());
        return;
    }
    quorin::Timer::Pop()
        ->SetKey(PARK_KEY)
        ->Loop(-1, 0)
        ->Action([] {
            if (ParkSome(PARK_PER_FRAME)) quorin::Timer::Stop(PARK_KEY);
        })
        ->Execute();
}

bool TQItemPools::isInited() {
    return InitedFlag();
}

bool TQItemPools::isParked() {
    const Parking& p = Pending();
    return p.next >= p.shapes.size();
}

TQ_ScrewItem* TQItemPools::PopScrew() {
    return quorin::NodePool<>::Pop<TQ_ScrewItem>();
}

namespace {
// What the shape's sub-pool must hold so that play never builds a pane. The floors on the board at
// once are distinct catalogue floors (a floor is not dealt again within the last few), and panes
// are held back by the pool for a moment after their return: in play those of the floor that just
// left, at a new game those of the whole last board. So the need is the larger of the shape's count
// over the BOARD_FLOORS + 1 floors that hold the most of it and twice its count over BOARD_FLOORS.
int GlassNeed(std::int32_t glassId) {
    std::vector<int> counts;
    for (const auto& floor : TQConfig::floors()) {
        int n = 0;
        for (const auto& glass : floor->glasses)
            n += glass.id == glassId;
        if (n > 0) counts.push_back(n);
    }
    std::sort(counts.begin(), counts.end(), std::greater<>());
    auto most = [&](std::size_t floors) {
        int sum = 0;
        for (std::size_t i = 0; i < floors && i < counts.size(); ++i)
            sum += counts[i];
        return sum;
    };
    const auto board = static_cast<std::size_t>(TQItemPools::BOARD_FLOORS);
    return std::max(most(board + 1), 2 * most(board));
}

// The shape's sub-pool, made on first use; the parking fills it.
void PrepareGlass(std::int32_t glassId) {
    std::string name = "TQ_Glass_" + std::to_string(glassId);
    auto& pool = quorin::NodePool<TQ_GlassItem>::instance();
    if (!pool.IsInited(name)) pool.Init(name, TQItemPools::GlassDirectory(glassId));
}
}  // namespace

int TQItemPools::GlassPoolSize(std::int32_t glassId) {
    return GlassNeed(glassId);
}

std::string TQItemPools::GlassDirectory(std::int32_t glassId) {
    // Folders hold 50 ids each: ids 1 to 50 give Glass1_50, and 51 gives (51 - 1) / 50 + 1 = 2.
    return "Glass/Glass" + std::to_string((glassId - 1) / 50 + 1) + "_50";
}

TQ_GlassItem* TQItemPools::PopGlass(std::int32_t glassId) {
    // Checked first, so that no sub-pool is made for an id that cannot exist.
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
    quorin::Timer::Stop(PARK_KEY);
    Pending() = {};
    quorin::NodePool<TQ_ScrewItem>::instance().DestroyAllItemCache();
    quorin::NodePool<ScrewToolBox>::instance().DestroyAllItemCache();
    quorin::NodePool<TQ_GlassItem>::instance().ClearAllSubPools();
}

void TQItemPools::Reset() {
    quorin::Timer::Stop(PARK_KEY);
    Pending() = {};
    InitedFlag() = false;
}

}  // namespace torqly
