#include "shell/GameInstall.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "ads/ADMgr.h"
#include "ads/RewardAdNtf.h"
#include "analytics/PALog.h"
#include "board/BoardComponents.h"
#include "board/TQAnalytics.h"
#include "board/TQBoard.h"
#include "board/TQColors.h"
#include "board/TQItemPools.h"
#include "board/TQPropScrewCache.h"
#include "board/TopPauseButton.h"
#include "config/LayerName.h"
#include "core/Log.h"
#include "data/records/CountInfo.h"
#include "data/records/PlayerData.h"
#include "engine/BlockPool.h"
#include "engine/ComponentRegistry.h"
#include "engine/Resources.h"
#include "engine/physics/Physics2D.h"
#include "framework/ui/DialogManager.h"
#include "rules/G.h"
#include "rules/TQConfig.h"
#include "rules/TQCtrl.h"
#include "rules/TQEnter.h"
#include "shell/ClearCacheDialog.h"
#include "shell/FailedDialog.h"
#include "shell/GuideDialog.h"
#include "shell/Relive1Dialog.h"
#include "shell/SettingDialog.h"
#include "shell/SuccessDialog.h"
#include "shell/TQGameDialog.h"
#include "shell/ToastMgr.h"

namespace torqly {

void RegisterGameComponents() {
    RegisterBoardComponents();
    engine::ComponentRegistry::Register<TQGameDialog>();
    engine::ComponentRegistry::Register<Relive1Dialog>();
    engine::ComponentRegistry::Register<ClearCacheDialog>();
    engine::ComponentRegistry::Register<FailedDialog>();
    engine::ComponentRegistry::Register<SuccessDialog>();
    engine::ComponentRegistry::Register<GuideDialog>();
    engine::ComponentRegistry::Register<SettingDialog>();
}

bool InstallGame(const GameSetup& setup) {
    RegisterGameComponents();
    // Physics layers by name: the templates of panes, screws and the trigger name them.
    engine::Physics2D::SetupStackedLayers(LayerName::Plan());
    TQColors::glass();
    if (TQConfig::floors().empty()) {
        try {
            TQConfig::LoadPackaged(engine::Resources::Root());
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("[InstallGame] packaged catalogues: ") + e.what());
            return false;
        }
    }

    TQEnter::Hooks hooks;
    hooks.initItemPools = [] { TQItemPools::Init(); };
    hooks.canShowInterstitial = [] { return ADMgr::IsCanShowAD(AdType::Interstitial); };
    hooks.showInterstitial = [] { ADMgr::ShowAD(AdType::Interstitial, nullptr, ADFrom::Interstitial); };
    if (setup.seed) {
        std::int32_t base = *setup.seed;
        // Game k of the run: the counter already counts this game.
        hooks.tickCount = [base] {
            return static_cast<std::int32_t>(
                static_cast<std::uint32_t>(base) +
                static_cast<std::uint32_t>(std::max(0, G::Get().gameCountEndlessAfterLaunch - 1)));
        };
    }
    hooks.attachGameObjects = [](TQCtrl& ctrl) {
        ctrl.screwCache =
            std::allocate_shared<TQPropScrewCache>(engine::BlockPoolAllocator<TQPropScrewCache>());
        ctrl.ana = std::allocate_shared<TQAnalytics>(engine::BlockPoolAllocator<TQAnalytics>(),
                                                     static_cast<std::int32_t>(ctrl.mode));
    };
    hooks.openGameScreen = [](TQCtrl&) {
        // The level test entry skips the pool step; the board cannot deal without its pools.
        TQItemPools::Init();
        TQGameDialog* screen = quorin::DialogManager::Open<TQGameDialog>();
        if (!screen) throw std::runtime_error("TQGameDialog could not be opened");
        screen->StartGame();
    };
    hooks.openGuide = [] { quorin::DialogManager::Open<GuideDialog>(); };
    hooks.logGameStart = [](TQCtrl& ctrl) {
        if (ctrl.ana) ctrl.ana->LogGameStart();
    };
    TQEnter::SetHooks(std::move(hooks));

    TQBoard::Services& s = TQBoard::services();
    s.toast = [](std::string_view text, float seconds) { ToastMgr::Show(text, seconds); };
    s.canShowRewardAd = [] { return ADMgr::IsCanShowAD(AdType::Reward); };
    s.showRewardAd = [](ADFrom placement, std::function<void()> onReward) {
        auto notify = std::make_shared<RewardAdNtf>();
        notify->onAdReward.Add(std::move(onReward));
        ADMgr::ShowAD(AdType::Reward, notify, placement);
    };
    TQAnalytics::SetSink([](const std::string& name, const TQAnalytics::Params& params) {
        if (!PALog::IsTracking()) return;
        nlohmann::json properties = nlohmann::json::object();
        for (const auto& [key, value] : params)
            properties[std::string(key)] = value;
        PALog::Track(name, properties);
    });
    s.guideStep2 = [] {
        if (GuideDialog* guide = quorin::DialogManager::GetDialog<GuideDialog>()) guide->Step2();
    };
    TopPauseButton::openPause() = [] { SettingDialog::Show(false); };
    s.isGuideRunning = [] {
        return !PlayerData::countInfo().isGuideFinish &&
               quorin::DialogManager::IsDialogShowing("GuideDialog");
    };
    return true;
}

void ResetGame() {
    // The hooks, the pause handler, the board and the item pools are held separately, so each is
    // cleared by its own call.
    TQEnter::ResetHooks();
    TopPauseButton::openPause() = nullptr;
    TQBoard::Reset();
    TQItemPools::Reset();
}

}  // namespace torqly
