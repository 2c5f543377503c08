#include "support/HeadlessGame.h"

#include <unistd.h>

#include <string>

#include "board/TQ_ScrewItem.h"
#include "bot/TQAutoPlay.h"
#include "core/Log.h"
#include "data/records/CountInfo.h"
#include "data/records/PlayerData.h"
#include "engine/Clock.h"
#include "engine/ComponentRegistry.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/input/EventSystem.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Camera.h"
#include "framework/Framework.h"
#include "framework/audio/AudioManager.h"
#include "framework/pool/NodeFactory.h"
#include "framework/ui/DialogManager.h"
#include "rules/G.h"
#include "rules/TQEnter.h"
#include "shell/GameInstall.h"
#include "shell/ShellComponents.h"

namespace benchsupport {
namespace {

engine::EngineSettings Headless() {
    engine::EngineSettings s;
    s.headless = true;
    return s;
}

}  // namespace

HeadlessGame::HeadlessGame(const char* name, bool withScreen)
    : engine(Headless(), std::make_unique<engine::VirtualClock>()) {
    engine::Log::SetQuiet(true);
    _dataDir = std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()));
    std::filesystem::remove_all(_dataDir);
    std::filesystem::create_directories(_dataDir);
    engine::KeyValueStore::ResetDefault();
    engine::KeyValueStore::OpenDefault(_dataDir.string());
    torqly::PlayerData::Reset();
    torqly::G::Reset();
    torqly::ResetGame();
    engine::RegisterEngineComponents();
    quorin::Framework::ResetForTests();
    quorin::RegisterAudioComponents();
    torqly::RegisterShellComponents();
    quorin::NodeFactory::Install(
        [](std::string_view path, engine::Node* parent) {
            return engine::Resources::Instantiate(path, parent);
        },
        [](const engine::Node& original, engine::Node* parent) {
            return engine::Resources::Instantiate(original, parent);
        });
    if (withScreen)
        screen = std::make_unique<engine::RenderSystem>(
            engine, engine::RenderSettings{.kind = engine::RendererKind::None, .size = {720, 1280}});
    quorin::Framework::Init();
    quorin::AudioManager::Init();
    engine::EventSystem::Install(engine);
    torqly::PlayerData::deviceInfo().Init();
    torqly::PlayerData::countInfo().isGuideFinish = true;
    torqly::InstallGame(torqly::GameSetup{5});
    torqly::TQEnter::StartNextGame();
    for (int i = 0; i < 60; ++i)
        Frame();
}

HeadlessGame::~HeadlessGame() {
    engine.scene().Clear();
    screen.reset();
    std::filesystem::remove_all(_dataDir);
    engine::Camera::main().Set({720, 1280}, 1);
}

bool HeadlessGame::Tap() {
    if (quorin::DialogManager::IsDialogShowing("Relive1Dialog") ||
        quorin::DialogManager::IsDialogShowing("FailedDialog")) {
        torqly::TQEnter::StartNextGame();
        return false;
    }
    auto s = Choose();
    if (!s) return false;
    s->node->GetComponent<torqly::TQ_ScrewItem>()->OnClick();
    return true;
}

std::optional<torqly::BoardView::Screw> HeadlessGame::Choose() {
    return torqly::TQAutoPlay::ChooseScrew();
}

}  // namespace benchsupport
