#include "shell/GameApp.h"

#include <cstdio>

#include "ads/ADMgr.h"
#include "config/DeployConfig.h"
#include "config/ID.h"
#include "core/Log.h"
#include "data/records/DeviceInfo.h"
#include "data/records/PlayerData.h"
#include "engine/tween/Tweens.h"
#include "platform/ads/DesktopAdSdk.h"
#include "rules/G.h"
#include "rules/TQEnter.h"
#include "shell/GameInstall.h"
#include "shell/TQAutoPlay.h"

namespace torqly {

GameApp::GameApp(Options options) : _options(std::move(options)) {}
GameApp::~GameApp() = default;

// The rescue flows pay with rewarded ads: the desktop SDK shows its ad card over the game. Its
// delays follow the engine's clock and its draws a fixed seed, so a seeded run repeats.
void GameApp::StartAds(engine::Engine& eng) {
    const DesktopAdsConfig& c = DeployConfig::desktopAds();
    platform::DesktopAdSdk::Settings settings;
    settings.initDelay = c.initDelay;
    settings.loadDelay = c.loadDelay;
    settings.fillRate = c.fillRate;
    settings.loadFailureRate = c.loadFailureRate;
    settings.displayFailureRate = c.displayFailureRate;
    settings.countdownSeconds = c.countdownSeconds;
    settings.seed = c.seed.value_or(static_cast<std::uint32_t>(_options.seed.value_or(1)));
    _ads = std::make_shared<platform::DesktopAdSdk>(settings);
    _ads->AttachTo(eng);
    ADMgr::UseSdk(_ads);
    ADMgr::SetAdCounterReset([] { G::Get().gameCountForAD = 1; });
    std::string user = PlayerData::deviceInfo().udid.value_or("000000");
    ADMgr::Init(ID::MED_KEY_, ID::MED_REWARD_, ID::MED_INTERSTITIAL_, user);
}

bool GameApp::Start(engine::Engine& eng) {
    GameSetup setup;
    if (_options.seed) setup.seed = *_options.seed;
    if (!InstallGame(setup)) return false;
    StartAds(eng);
    // Shakes draw from their own generator; a fixed seed keeps runs repeatable.
    engine::Tweens::SetRandomSeed(static_cast<std::uint32_t>(_options.seed.value_or(0)));
    if (_options.autoplay > 0) {
        _bot = std::make_unique<TQAutoPlay>(
            TQAutoPlay::Options{_options.autoplay, _options.tapInterval, _options.gameLog});
        _bot->Attach(eng);
    }
    try {
        if (_options.levelTest) {
            TQEnter::Test();
        } else {
            TQEnter::StartNextGame();
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[GameApp] the first game did not start: ") + e.what());
        return false;
    }
    return true;
}

void GameApp::Finish() {
    if (!_bot) return;
    std::printf("%s\n", _bot->Summary().c_str());
    std::fflush(stdout);
}

}  // namespace torqly
