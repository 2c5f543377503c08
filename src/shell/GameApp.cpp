#include "shell/GameApp.h"

#include <cstdio>

#include "core/Log.h"
#include "engine/tween/Tweens.h"
#include "rules/TQEnter.h"
#include "shell/GameInstall.h"
#include "shell/TQAutoPlay.h"

namespace torqly {

GameApp::GameApp(Options options) : _options(std::move(options)) {}
GameApp::~GameApp() = default;

bool GameApp::Start(engine::Engine& eng) {
    GameSetup setup;
    if (_options.seed) setup.seed = *_options.seed;
    if (!InstallGame(setup)) return false;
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
