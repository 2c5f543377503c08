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
#include "shell/LoadingDialog.h"

namespace torqly {

GameApp::GameApp(Options options) : _options(std::move(options)) {}
GameApp::~GameApp() = default;

bool GameApp::Start(engine::Engine& /*eng*/) {
    GameSetup setup;
    if (_options.seed) setup.seed = *_options.seed;
    if (!InstallGame(setup)) return false;
    // Shakes draw from their own generator; a fixed seed keeps runs repeatable.
    engine::Tweens::SetRandomSeed(static_cast<std::uint32_t>(_options.seed.value_or(0)));
    // The loading screen starts the first game once the catalogues are in.
    LoadingDialog::SetGameEntry(_options.levelTest ? std::function<void()>(&TQEnter::Test) : nullptr);
    return true;
}

}  // namespace torqly
