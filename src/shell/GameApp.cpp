#include "shell/GameApp.h"

#include <cstdio>

#include "ads/ADMgr.h"
#include "config/DeployConfig.h"
#include "config/ID.h"
#include "core/Log.h"
#include "data/records/DeviceInfo.h"
#include "data/records/PlayerData.h"
#include "platform/ads/DesktopAdSdk.h"
#include "rules/G.h"
#include "rules/TQEnter.h"
#include "shell/GameInstall.h"
#include "shell/LoadingDialog.h"

namespace torqly {

GameApp::GameApp(Options options) : _options(std::move(options)) {}
GameApp::~GameApp() = default;

bool GameApp::Start() {
    GameSetup setup;
    if (_options.seed) setup.seed = *_options.seed;
    if (!InstallGame(setup)) return false;
    // The loading screen starts the first game once the catalogues are in.
    LoadingDialog::SetGameEntry(_options.levelTest ? std::function<void()>(&TQEnter::Test) : nullptr);
    return true;
}

}  // namespace torqly
