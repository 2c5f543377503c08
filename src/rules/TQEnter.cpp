#include "rules/TQEnter.h"

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

#include "data/records/PlayerData.h"
#include "engine/BlockPool.h"
#include "rules/G.h"
#include "rules/TQCtrl.h"

namespace torqly {

namespace {

std::optional<TQEnter::Hooks>& GetHooks() {
    static std::optional<TQEnter::Hooks> hooks;
    return hooks;
}

const TQEnter::Hooks& RequireHooks() {
    auto& hooks = GetHooks();
    if (!hooks) throw std::logic_error("TQEnter: hooks not set (TQEnter::SetHooks at start-up)");
    return *hooks;
}

// Replaces the current controller: the old one is disposed first; a failed build leaves none.
template <class... Args>
TQCtrl& ReplaceController(const TQEnter::Hooks& hooks, Args... args) {
    G& g = G::Get();
    if (g.tqCtrl) g.tqCtrl->Dispose();
    try {
        g.tqCtrl = std::allocate_shared<TQCtrl>(engine::BlockPoolAllocator<TQCtrl>(), args...);
    } catch (...) {
        g.tqCtrl.reset();
        throw;
    }
    hooks.attachGameObjects(*g.tqCtrl);
    return *g.tqCtrl;
}

// The steps before the controller of every counted game start: pools, day check, interstitial pacing
// and the game counts.
void BeginGame(const TQEnter::Hooks& hooks) {
    G& g = G::Get();
    CountInfo& count = PlayerData::countInfo();
    hooks.initItemPools();
    count.CheckDayPass();
    g.gameCountForAD += 1;
    if (g.gameCountForAD > TQEnter::AD_GAME_GAP && hooks.canShowInterstitial()) {
        hooks.showInterstitial();
        g.gameCountForAD = 1;
    }
    g.gameCountEndlessAfterLaunch += 1;
    count.gameEndlessTotal += 1;  // saved by the record's auto-save
    count.gameEndlessCountToday += 1;
}

}  // namespace

std::vector<std::string> TQEnter::Hooks::Missing() const {
    std::vector<std::string> missing;
    auto need = [&](bool set, const char* name) {
        if (!set) missing.emplace_back(name);
    };
    need(static_cast<bool>(initItemPools), "initItemPools");
    need(static_cast<bool>(canShowInterstitial), "canShowInterstitial");
    need(static_cast<bool>(showInterstitial), "showInterstitial");
    need(static_cast<bool>(tickCount), "tickCount");
    need(static_cast<bool>(attachGameObjects), "attachGameObjects");
    need(static_cast<bool>(openGameScreen), "openGameScreen");
    need(static_cast<bool>(openGuide), "openGuide");
    need(static_cast<bool>(logGameStart), "logGameStart");
    return missing;
}

void TQEnter::SetHooks(Hooks hooks) {
    auto missing = hooks.Missing();
    if (!missing.empty()) {
        std::string names;
        for (const auto& m : missing)
            names += (names.empty() ? "" : ", ") + m;
        throw std::invalid_argument("TQEnter::SetHooks: hooks not set: " + names);
    }
    // Reached only with a full set, which is why the callers of RequireHooks invoke hooks without
    // testing them one by one.
    GetHooks() = std::move(hooks);
}

bool TQEnter::HasHooks() {
    return GetHooks().has_value();
}
void TQEnter::ResetHooks() {
    GetHooks().reset();
}

void TQEnter::InitItemPools() {
    if (auto& hooks = GetHooks()) hooks->initItemPools();
}

std::int32_t TQEnter::DeviceTickCount() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now().time_since_epoch())
                  .count();
    // Keeps the low 32 bits, so the count wraps and can be negative: 4294967301 ms becomes 5.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
}

void TQEnter::StartNextGame() {
    const Hooks& hooks = RequireHooks();
    CountInfo& count = PlayerData::countInfo();
    BeginGame(hooks);
    // The tutorial game is the same for every player.
    std::int32_t mission = count.isGuideFinish ? hooks.tickCount() : 0;
    TQCtrl& ctrl = ReplaceController(hooks, mission);
    hooks.openGameScreen(ctrl);
    if (!count.isGuideFinish) hooks.openGuide();
    hooks.logGameStart(ctrl);
}

void TQEnter::StartLevel(std::int32_t levelId) {
    const Hooks& hooks = RequireHooks();
    BeginGame(hooks);
    TQCtrl& ctrl = ReplaceController(hooks, hooks.tickCount(), levelId);
    hooks.openGameScreen(ctrl);
    hooks.logGameStart(ctrl);
}

void TQEnter::Test() {
    TestLevel(1);
}

void TQEnter::TestLevel(std::int32_t levelId) {
    const Hooks& hooks = RequireHooks();
    std::int32_t mission = hooks.tickCount();
    TQCtrl& ctrl = ReplaceController(hooks, mission, levelId);
    hooks.openGameScreen(ctrl);
}

}  // namespace torqly
