#include "app/App.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include "ads/OutsideServices.h"
#include "app/CatalogStart.h"
#include "app/DemoScene.h"
#include "app/Replay.h"
#include "app/ReportRun.h"
#include "bot/TQAutoPlay.h"
#include "config/AppInfo.h"
#include "config/DeployConfig.h"
#include "config/LayerName.h"
#include "core/Log.h"
#include "data/records/CountInfo.h"
#include "data/records/LevelInfo.h"
#include "data/records/PlayerData.h"
#include "data/serialization/ConfigReader.h"
#include "engine/AppEvents.h"
#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/net/HttpClient.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/EventPump.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/KeyValueStore.h"
#include "framework/Framework.h"
#include "framework/audio/AudioManager.h"
#include "framework/audio/AudioSourceCell.h"
#include "framework/loop/AppLoopEvent.h"
#include "framework/pool/NodeFactory.h"
#include "framework/res/MultiLanguage.h"
#include "platform/ads/DesktopAdSdk.h"
#include "rules/G.h"
#include "rules/ResUpCtrl.h"
#include "rules/TQEnter.h"
#include "rules/TQGlassColor.h"
#include "rules/TQScore.h"
#include "shell/GameApp.h"
#include "shell/ShellComponents.h"
#include "shell/StartScene.h"

namespace torqly {
namespace {

// Every layer's component classes, so templates can name them.
void RegisterComponents() {
    engine::RegisterEngineComponents();
    quorin::RegisterAudioComponents();
    quorin::RegisterResComponents();
    RegisterShellComponents();  // dialogs (with DialogRoot), toasts, button effects
    // Registered in every run, with or without --demo, so the sample template can be resolved
    // whenever it is asked for.
    engine::ComponentRegistry::Register<DemoScene>();
}

// Window events reach input and the application events; headless runs have no pump.
void ConnectEventPump(std::vector<engine::Registration>& keep) {
    // The returned handle goes to the caller's list, because the listener has to last for the run
    // and not just for this function.
    keep.push_back(
        engine::EventPump::main().AddListener([](const SDL_Event& e) { engine::Input::HandleSdlEvent(e); }));
    keep.push_back(engine::EventPump::main().AddListener(
        [](const SDL_Event& e) { engine::AppEvents::HandleSdlEvent(e); }));
}

// The framework's class-wide services: app-loop hub and main-thread queue, scene pools built from
// the engine's templates, and the engine's pause, focus and quit events relayed to the hub.
void StartFramework(std::vector<engine::Registration>& keep) {
    quorin::Framework::Init();
    // Two builders are needed: one makes a node from a template path, the other copies a node that
    // already exists.
    quorin::NodeFactory::Install(
        [](std::string_view path, engine::Node* parent) {
            return engine::Resources::Instantiate(path, parent);
        },
        [](const engine::Node& original, engine::Node* parent) {
            return engine::Resources::Instantiate(original, parent);
        });
    keep.push_back(engine::AppEvents::AddPauseListener(
        [](bool paused) { quorin::AppLoopEvent::OnApplicationPause(paused); }));
    keep.push_back(engine::AppEvents::AddFocusListener(
        [](bool focused) { quorin::AppLoopEvent::OnApplicationFocus(focused); }));
    keep.push_back(engine::AppEvents::AddQuitListener([] { quorin::AppLoopEvent::OnApplicationQuit(); }));
    quorin::AudioManager::Init();
}

// The rules read the game clock for combos, and the number of pane colours for the colour offset.
void StartRules() {
    // A function is handed over rather than a value, so each combo check reads the engine time of
    // that moment.
    TQScore::SetGameClock([] { return engine::Time::time(); });
    // Only the number of colours is taken here: an array of 7 entries gives SetColorCount(7). With
    // missing settings, no "colors" array or an empty one, the call is skipped and TQGlassColor
    // keeps the count it had. The settings are unloaded again, as nothing else here needs them.
    if (auto colors = engine::Resources::LoadSettings("Colors/GlassColors")) {
        auto list = colors->find("colors");
        if (list != colors->end() && list->is_array() && !list->empty())
            TQGlassColor::SetColorCount(static_cast<std::int32_t>(list->size()));
        engine::Resources::Unload("Colors/GlassColors");
    }
}

// Virtual frames shown at real speed: each frame is exactly 1/60 s of game time, as on the headless
// clock, so a replay in a window plays the logged game while a player watches.
class PacedClock final : public engine::Clock {
public:
    double Now() override { return _now; }
    void SleepUntil(double time) override {
        std::this_thread::sleep_until(_start +
                                      std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                          std::chrono::duration<double>(time)));
        if (time > _now) _now = time;
    }

private:
    std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
    double _now = 1.0 / 60;
};

}  // namespace

int RunGame(const CommandLine& cl, const ReplayGame* replay) {
    // A reader that went away (a closed pipe) is a failed write, not the end of the process.
    std::signal(SIGPIPE, SIG_IGN);
    // The bot counts error lines from here on and refuses a game log it cannot write before any play.
    std::unique_ptr<TQAutoPlay> bot;
    if ((cl.autoplay > 0 || replay) && !cl.demo) {
        TQAutoPlay::Options options{replay ? 1 : cl.autoplay, cl.tapInterval, cl.gameLog};
        options.bot = TQAutoPlay::BotByName(cl.bots.empty() ? "quick" : cl.bots.front())
                          .value_or(TQAutoPlay::Bot::Quick);
        options.replay = replay;
        options.journey = replay ? replay->journey : cl.journey;
        bot = std::make_unique<TQAutoPlay>(options);
        if (!bot->logError().empty()) {
            std::fprintf(stderr, "torqly: cannot write the game log '%s': %s\n", cl.gameLog.c_str(),
                         bot->logError().c_str());
            return 2;
        }
    }
    engine::Application::SetProductName(AppInfo::ProductName);
    engine::Application::SetDataFolderName(AppInfo::DataFolderName);
    // From here on a SIGTERM or SIGINT is a quit: the records are saved on the way out.
    engine::Application::HandleQuitSignals();
    std::string deployError;
    if (!DeployConfig::Init(cl.deploy, deployError)) {
        std::fprintf(stderr, "torqly: %s\n", deployError.c_str());
        return 2;
    }
    if (replay) {
        // The ad SDK as the logged game met it, seed included.
        nlohmann::json ads = {{"desktopAds", replay->ads}};
        if (!DeployConfig::ApplyText(ads.dump(), "of the replayed game", deployError)) {
            std::fprintf(stderr, "torqly: %s\n", deployError.c_str());
            return 2;
        }
    } else if (bot && !DeployConfig::desktopAds().seed) {
        // A bot's game log names the ad SDK's seed, so it is chosen here when the deployment leaves it open.
        std::uint32_t seed = cl.headless ? 1u : std::random_device{}();
        DesktopAdsConfig ads = DeployConfig::desktopAds();
        ads.seed = seed;
        nlohmann::ordered_json text;
        text["desktopAds"] = DeployConfig::DesktopAdsJson(ads);
        if (!DeployConfig::ApplyText(text.dump(), "(the bot's ad seed)", deployError)) {
            std::fprintf(stderr, "torqly: %s\n", deployError.c_str());
            return 2;
        }
    }
    if (!cl.dataDir.empty()) engine::Application::SetPersistentDataPath(cl.dataDir);
    // Without its resources the game cannot build a screen: say where they were looked for.
    if (std::error_code ec; !std::filesystem::is_directory(engine::Resources::Root(), ec)) {
        std::fprintf(stderr,
                     "torqly: no resources at %s (looked beside the executable and in ../share/torqly; "
                     "TORQLY_ASSETS names another folder)\n",
                     engine::Resources::Root().string().c_str());
        return 1;
    }
    RegisterComponents();

    if (!engine::KeyValueStore::OpenDefault(engine::Application::persistentDataPath().string())) {
        std::fprintf(stderr, "torqly: %s\n", engine::KeyValueStore::Default().LastError().c_str());
        return 3;
    }
    if (cl.tutorialDone) {
        CountInfo& count = PlayerData::countInfo();
        count.isGuideFinish = true;
        count.Save();
    }
    if (replay && replay->journey) {
        // The journey's level button offers the first level not yet won: the logged one.
        LevelInfo& progress = PlayerData::levelInfo();
        progress.maxLevel = replay->levelId - 1;
        progress.Save();
    }

    engine::EngineSettings settings;
    settings.headless = cl.headless;
    std::unique_ptr<engine::Clock> clock;
    if (cl.headless)
        clock = std::make_unique<engine::VirtualClock>();
    else if (replay)
        clock = std::make_unique<PacedClock>();
    engine::Engine eng(settings, std::move(clock));
    engine::AppEvents::Attach(eng);
    std::vector<engine::Registration> registrations;  // for the whole run
    StartFramework(registrations);
    InstallConfigReader();  // ConfigHelper's table config files
    StartRules();
    engine::Physics2D::SetupStackedLayers(LayerName::Plan());
    InstallOutsideServices(eng, cl.headless,
                           {[] { G::Get().gameCountForAD = 1; }, [] { return G::Get().IsSocialInited; }});
    if (replay) {
        // The logged game's rescues were taken only when an ad was ready; an SDK whose ads load at
        // once and always fill is ready at each of those taps, whatever the random draws of the
        // process that played it had been.
        if (platform::DesktopAdSdk* sdk = InstalledAdSdk()) sdk->EnableTestMode();
    }

    engine::RenderSettings render;
    render.kind = cl.headless ? engine::RendererKind::None : engine::RendererKind::Window;
    render.size = {cl.width, cl.height};
    engine::RenderSystem renderer(eng, render);
    ConnectEventPump(registrations);
    engine::EventSystem::Install(eng);
    registrations.push_back(
        eng.AddHook(engine::FramePhase::Update, [] { engine::HttpClient::Default().Update(); }));

    std::unique_ptr<ResUpCtrl> catalogCheck;
    std::unique_ptr<GameApp> game;
    if (cl.demo) {
        PlayerData::deviceInfo().Init();
        catalogCheck = StartCatalogCheck(eng, {});
        StartAds();
        if (!engine::Resources::Instantiate(DemoScene::TEMPLATE)) {
            std::fprintf(stderr, "torqly: cannot open the sample scene\n");
            return 1;
        }
    } else {
        game = std::make_unique<GameApp>(GameApp::Options{cl.seed, cl.levelTest});
        if (!game->Start()) {
            std::fprintf(stderr, "torqly: cannot start the game\n");
            return 1;
        }
        if (replay) {
            // The interstitial pacing as the logged game started: a counter of 1 after the first game
            // means an interstitial showed at its start; any other keeps it from showing.
            G::Get().gameCountForAD = replay->adCount == 1 && replay->game > 0
                                          ? TQEnter::AD_GAME_GAP
                                          : std::min(replay->adCount - 1, TQEnter::AD_GAME_GAP - 1);
        }
        if (bot) bot->Attach(eng);
        OpenStartScene(eng);  // start-up and the loading screen, then game after game
    }

    eng.Run(cl.frames);

    int rc = 0;
    if (bot) {
        std::string summary = bot->Summary() + "\n";
        if (std::fputs(summary.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
            std::fprintf(stderr, "torqly: cannot write the summary: %s\n", std::strerror(errno));
            rc = 1;
        }
        if (!bot->logError().empty()) rc = rc ? rc : 1;
        if (!bot->replayError().empty()) {
            std::fprintf(stderr, "torqly: the game cannot be replayed: %s\n", bot->replayError().c_str());
            rc = 2;
        }
    }
    if (!cl.screenshot.empty() && !renderer.SaveScreenshot(cl.screenshot)) rc = 1;
    UninstallOutsideServices();
    engine::HttpClient::Default().CancelAll();
    if (!engine::KeyValueStore::Default().Flush()) rc = rc ? rc : 1;
    return rc;
}

int RunApp(const CommandLine& cl) {
    if (!cl.mergeOut.empty()) return MergeReports(cl.mergeOut, cl.mergeDirs);
    if (!cl.replay.empty()) return RunReplay(cl);
    if (!cl.report.empty()) return RunReport(cl);
    return RunGame(cl, nullptr);
}

}  // namespace torqly
