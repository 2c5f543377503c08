#include "bot/TQAutoPlay.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "ads/ADMgr.h"
#include "board/BoardView.h"
#include "config/AppInfo.h"
#include "config/DeployConfig.h"
#include "core/Log.h"
#include "data/records/CountInfo.h"
#include "data/records/PlayerData.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Image.h"
#include "framework/ui/DialogManager.h"
#include "platform/StateFile.h"
#include "rules/G.h"
#include "shell/GuideDialog.h"
#include "shell/LoadingDialog.h"

namespace torqly {

struct TQAutoPlay::GameRecord {
    std::int32_t seed = 0;
    std::int32_t mode = 2;
    std::int32_t level = 0;  // level games: the level id
    bool guide = false;
    int taps = 0;
    int relives = 0;
    int reliveBase = 0;
    double start = 0;
    int startFrame = 0;
    double phase = 0;  // FixedPhase() as the game began
    std::int32_t adCount = 1;
    std::vector<LoggedTap> input;
    std::size_t replayed = 0;  // taps of the replayed game played so far
};

struct TQAutoPlay::Buffers {
    std::vector<BoardView::Screw> screws;
    std::vector<std::int32_t> open;
    std::vector<engine::RaycastResult> hits;
};

TQAutoPlay::Buffers& TQAutoPlay::Scratch() {
    static Buffers buffers;  // main thread only; kept, so a choice allocates nothing once grown
    return buffers;
}

std::optional<TQAutoPlay::Bot> TQAutoPlay::BotByName(std::string_view name) {
    if (name == "quick") return Bot::Quick;
    if (name == "patient") return Bot::Patient;
    return std::nullopt;
}

const char* TQAutoPlay::BotName(Bot bot) {
    return bot == Bot::Patient ? "patient" : "quick";
}

TQAutoPlay::TQAutoPlay(Options options) : _options(std::move(options)) {
    if (_options.tapInterval <= 0) _options.tapInterval = 0.25f;
    _sink = engine::Log::AddSink([this](const engine::LogEntry& e) {
        if (e.level == engine::LogLevel::Error || e.level == engine::LogLevel::Exception) ++_errors;
    });
    if (_options.gameLog.empty()) return;
    _log = ::open(_options.gameLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // An empty write still fails on a device that takes nothing (a full disk, /dev/full).
    if (_log < 0 || ::write(_log, "", 0) < 0) {
        _logError = std::strerror(errno);
        if (_log >= 0) ::close(_log);
        _log = -1;
    }
}

TQAutoPlay::~TQAutoPlay() {
    if (_log >= 0) ::close(_log);
}

void TQAutoPlay::Attach(engine::Engine& eng) {
    _engine = &eng;
    _hook = eng.AddHook(engine::FramePhase::Update, [this] { Step(); });
    _fixedHook = eng.AddHook(engine::FramePhase::FixedStep, [this] { ++_fixedSteps; });
}

double TQAutoPlay::FixedPhase() const {
    return engine::Time::timeAsDouble() - static_cast<double>(_fixedSteps) * engine::Time::fixedDeltaTime();
}

void TQAutoPlay::WriteLogLine(const std::string& line) {
    if (_log < 0) return;
    if (platform::StateFile::WriteAll(_log, line + "\n")) return;
    _logError = std::strerror(errno);
    engine::Log::Error("[TQAutoPlay] cannot write the game log " + _options.gameLog + ": " + _logError);
    ::close(_log);
    _log = -1;
}

void TQAutoPlay::BeginGame() {
    _gameSerial = BoardView::gameSerial();
    _game = std::make_unique<GameRecord>();
    _game->seed = BoardView::seed();
    _game->mode = BoardView::isLevel() ? 1 : 2;
    _game->level = BoardView::levelId();
    _game->guide = PlayerData::countInfo().isGuideFinish;
    _game->start = engine::Time::timeAsDouble();
    _game->startFrame = engine::Time::frameCount();
    _game->phase = FixedPhase();
    _game->reliveBase = G::Get().reliveNumAfterLaunch;
    _game->adCount = G::Get().gameCountForAD;
    if (_options.replay) {
        // Another catalogue deals other floors: refuse before the first tap.
        std::string catalog = CatalogFingerprint();
        if (catalog != _options.replay->catalog) {
            _replayError =
                "the game was played on catalogues " + _options.replay->catalog + ", these are " + catalog;
            _done = true;
            engine::Application::Quit();
        }
    }
}

void TQAutoPlay::CountScrewTap() {
    ++_taps;
    if (_game) ++_game->taps;
}

void TQAutoPlay::Tap(const engine::Node& node) {
    engine::Vector2 screen = engine::Input::ScreenPointOf(node);
    if (_game) {
        // Canvas units, to the hundredth: the same game at another screen size taps the same points.
        engine::Vector2 canvas = engine::Camera::main().ScreenToWorldPoint(screen);
        auto round = [](float v) { return std::round(static_cast<double>(v) * 100) / 100; };
        _game->input.push_back(
            {engine::Time::frameCount() - _game->startFrame, round(canvas.x), round(canvas.y)});
    }
    engine::Input::InjectTap(screen);
}

void TQAutoPlay::StepReplay() {
    if (!_game) {
        // Into the game as the bot went: the start button of a returning player. The game starts
        // in the next frame; the physics steps on the frames the logged game's did when that frame
        // leaves the same time to the fixed steps, so the tap waits for it (at most 12 frames).
        auto* loading = quorin::DialogManager::GetDialog<LoadingDialog>();
        if (!loading || !quorin::DialogManager::IsDialogShowing("LoadingDialog") ||
            loading->isGameStarted() || engine::Time::timeAsDouble() < _nextAction)
            return;
        if (std::optional<double> logged = _options.replay->phase) {
            double fixed = engine::Time::fixedDeltaTime();
            double next = FixedPhase();
            while (next + 1e-9 >= fixed)
                next -= fixed;
            next += static_cast<float>(static_cast<float>(_engine->virtualFrameStep()) *
                                       engine::Time::timeScale());
            if (std::abs(next - *logged) > 5e-4 && _phaseWait++ < 12) return;
        }
        if (TapButton("LoadingDialog", StartButton(*loading).c_str()))
            _nextAction = engine::Time::timeAsDouble() + _options.tapInterval;
        return;
    }
    const std::vector<LoggedTap>& input = _options.replay->input;
    int frame = engine::Time::frameCount() - _game->startFrame;
    while (_game->replayed < input.size() && input[_game->replayed].frame <= frame) {
        const LoggedTap& tap = input[_game->replayed++];
        engine::Vector2 canvas{static_cast<float>(tap.x), static_cast<float>(tap.y)};
        engine::Vector2 screen = engine::Camera::main().WorldToScreenPoint(canvas);
        // The bot counts its taps on screws: a tap whose top-most target is a screw's.
        std::vector<engine::RaycastResult>& hits = Scratch().hits;
        engine::EventSystem::RaycastAll(screen, hits);
        if (!hits.empty() && hits[0].node) {
            std::vector<BoardView::Screw>& screws = Scratch().screws;
            BoardView::screws(screws);
            for (const BoardView::Screw& s : screws)
                if (hits[0].node->IsChildOf(s.node)) {
                    CountScrewTap();
                    break;
                }
        }
        engine::Input::InjectTap(screen);
        _game->input.push_back(tap);
    }
    // A game that goes on long after its last tap is not the logged one.
    if (_game->replayed == input.size() && frame > (input.empty() ? 0 : input.back().frame) + 60 * 600) {
        engine::Log::Error("[TQAutoPlay] the replayed game did not end ten minutes after its last tap");
        EndGame("unfinished");
        _done = true;
        engine::Application::Quit();
    }
}

void TQAutoPlay::EndGame(const char* result) {
    if (!_game) return;
    int score = BoardView::score();
    _scoreSum += score;
    _bestScore = std::max(_bestScore, score);
    if (_log >= 0) {
        nlohmann::ordered_json line;
        line["game"] = _finished;
        line["seed"] = _game->seed;
        line["mode"] = _game->mode == 1 ? "level" : "endless";
        if (_game->level != 0) line["level"] = _game->level;
        if (_options.journey) line["journey"] = true;
        line["guide"] = _game->guide;
        line["score"] = score;
        // The best score with this game's, whether or not the game-over dialog has stored it yet.
        line["best"] = std::max(PlayerData::countInfo().historyMaxScore, score);
        line["taps"] = _game->taps;
        line["relives"] = _game->relives;
        line["floors"] = BoardView::dealtFloors();
        line["boxes"] = BoardView::enteredColors();
        line["result"] = result;
        // Rounded to milliseconds: frame sums of the virtual clock are exact enough to repeat.
        double seconds = engine::Time::timeAsDouble() - _game->start;
        line["seconds"] = static_cast<double>(static_cast<long long>(seconds * 1000 + 0.5)) / 1000;
        // Where the game ended, for the balancing report.
        line["onBoard"] = BoardView::floorsOnBoard();
        line["boxesDone"] = std::max<std::int64_t>(
            0, static_cast<std::int64_t>(BoardView::enteredColors().size()) - BoardView::boxesInRow());
        // What a replay needs.
        engine::Vector2 screen = engine::Camera::main().screenSize();
        int w = static_cast<int>(screen.x), h = static_cast<int>(screen.y);
        const DesktopAdsConfig& ads = DeployConfig::desktopAds();
        line["version"] = GAME_LOG_VERSION;
        line["app"] = AppInfo::VersionCode;
        line["catalog"] = CatalogFingerprint();
        line["bot"] = _options.replay ? _options.replay->line.value("bot", "quick") : BotName(_options.bot);
        line["tapInterval"] = _options.replay
                                  ? _options.replay->line.value("tapInterval", 0.0)
                                  : std::round(static_cast<double>(_options.tapInterval) * 1e6) / 1e6;
        line["size"] = std::to_string(w) + "x" + std::to_string(h);
        line["layout"] = ScreenLayout(w, h);
        line["adCount"] = _game->adCount;
        line["phase"] = std::round(_game->phase * 1e6) / 1e6;
        line["ads"] = DeployConfig::DesktopAdsJson(ads);
        nlohmann::ordered_json input = nlohmann::ordered_json::array();
        for (const LoggedTap& t : _game->input)
            input.push_back({t.frame, t.x, t.y});
        line["input"] = std::move(input);
        WriteLogLine(line.dump());
    }
    _game.reset();
    ++_finished;
}

std::string TQAutoPlay::Summary() const {
    nlohmann::ordered_json s;
    s["games"] = _finished;
    s["meanScore"] = _finished ? static_cast<double>(_scoreSum) / _finished : 0.0;
    s["bestScore"] = _bestScore;
    s["taps"] = _taps;
    s["relives"] = _relives;
    s["errors"] = _errors;
    return s.dump();
}

bool TQAutoPlay::TapButton(const char* dialog, const char* childPath) {
    quorin::Dialog* d = quorin::DialogManager::GetDialog(dialog);
    if (!d || d->dialogStatus() != quorin::Dialog::DialogStatus::Opened) return false;
    engine::Node* n = d->node()->Find(childPath);
    if (!n || !n->activeInHierarchy()) return false;
    Tap(*n);
    return true;
}

bool TQAutoPlay::StepGuide() {
    auto* guide = quorin::DialogManager::GetDialog<GuideDialog>();
    // Wait while the loading screen still covers it.
    if (!guide || !quorin::DialogManager::IsDialogOnTop("GuideDialog") ||
        guide->dialogStatus() != quorin::Dialog::DialogStatus::Opened)
        return false;
    if (guide->step() == 1) {
        // Its screw, once; then wait for it to arrive.
        const engine::Node* head = BoardView::headOf(guide->guideScrew());
        if (!head) return false;
        Tap(*head);
        CountScrewTap();
        return true;
    }
    return TapButton("GuideDialog", guide->btnPath.c_str());
}

const std::string& TQAutoPlay::StartButton(const LoadingDialog& loading) const {
    return _options.journey ? loading.levelBtnPath : loading.startBtnPath;
}

std::optional<BoardView::Screw> TQAutoPlay::ChooseScrew() {
    Buffers& scratch = Scratch();
    BoardView::openBoxColors(scratch.open);
    const std::vector<std::int32_t>& open = scratch.open;
    auto boxTakes = [&open](const BoardView::Screw& s) {
        return std::find(open.begin(), open.end(), s.colorIdx) != open.end();
    };
    std::optional<BoardView::Screw> best;
    bool bestTaken = false;
    std::vector<engine::RaycastResult>& hits = scratch.hits;
    BoardView::screws(scratch.screws);
    for (const BoardView::Screw& s : scratch.screws) {
        if (!s.canMove) continue;
        if (!BoardView::isPressable(s, hits)) continue;  // only a screw the pointer would really press
        bool taken = boxTakes(s);
        const engine::Vector2 pos = s.position;
        bool better = !best;
        if (!better) {
            if (taken != bestTaken) {
                better = taken;
            } else if (s.floorIdx != best->floorIdx) {
                better = s.floorIdx < best->floorIdx;
            } else if (pos.x != best->position.x) {
                better = pos.x < best->position.x;
            } else {
                better = pos.y > best->position.y;
            }
        }
        if (better) {
            best = s;
            bestTaken = taken;
        }
    }
    return best;
}

void TQAutoPlay::Step() {
    if (_done) return;
    if (BoardView::gameSerial() != _gameSerial && BoardView::hasGame()) BeginGame();
    // Relives granted in this game, as the launch counter counts them.
    if (_game) {
        int granted = G::Get().reliveNumAfterLaunch - _game->reliveBase;
        _relives += granted - _game->relives;
        _game->relives = granted;
    }
    bool failed = quorin::DialogManager::IsDialogShowing("FailedDialog");
    bool won = quorin::DialogManager::IsDialogShowing("SuccessDialog");
    if ((failed || won) && _game && BoardView::gameSerial() == _gameSerial) {
        EndGame(won ? "won" : "over");
        _ending = _finished >= _options.games;
    }
    if (_ending) {
        // The run ends as a player's game does: once the end dialog has opened, the best score is
        // stored and the end reported; the records are saved on the way out.
        quorin::Dialog* end = quorin::DialogManager::GetDialog(won ? "SuccessDialog" : "FailedDialog");
        if (end && end->dialogStatus() == quorin::Dialog::DialogStatus::Opened) {
            _done = true;
            engine::Application::Quit();
        }
        return;
    }
    if (_options.replay) {
        StepReplay();
        return;
    }
    // An ad on screen stops game time: watch it to its end, then close it with its own button.
    if (engine::Node* card = engine::Scene::Active() ? engine::Scene::Active()->Find("AdCard") : nullptr) {
        engine::Node* close = card->Find("Close");
        if (close && close->activeInHierarchy() && !_closingAd) {
            Tap(*close);
            _closingAd = true;
        }
        return;
    }
    _closingAd = false;
    // A rewarded ad that closed pays its reward a moment later: the offer stays until then.
    if (ADMgr::IsWaitRewardedAd()) return;
    double now = engine::Time::timeAsDouble();
    if (now < _nextAction) return;
    bool adReady = BoardView::rewardAdReady();
    bool acted = false;
    if (failed) {
        acted = TapButton("FailedDialog", "Content/NextBtn");
    } else if (won) {
        acted = TapButton("SuccessDialog", "Content/NextBtn");
    } else if (quorin::DialogManager::IsDialogShowing("Relive1Dialog")) {
        acted = TapButton("Relive1Dialog", adReady ? "Content/AdBtn" : "Content/CloseBtn");
    } else if (quorin::DialogManager::IsDialogShowing("ClearCacheDialog")) {
        acted = TapButton("ClearCacheDialog", adReady ? "Content/AdBtn" : "Content/CloseBtn");
    } else if (quorin::DialogManager::IsDialogShowing("LoadingDialog")) {
        // A returning player starts from the start button; a new one is taken into the game at once.
        if (auto* loading = quorin::DialogManager::GetDialog<LoadingDialog>();
            loading && !loading->isGameStarted())
            acted = TapButton("LoadingDialog", StartButton(*loading).c_str());
    } else if (quorin::DialogManager::IsDialogShowing("GuideDialog")) {
        acted = StepGuide();
    } else if (!quorin::DialogManager::IsDialogOnTop("TQGameDialog")) {
        // Another screen is opening, closing or shows an ad: wait for it.
    } else if (std::optional<BoardView::Screw> s = ChooseScrew()) {
        const std::vector<std::int32_t>& open = Scratch().open;  // as the choice just read them
        bool fits = std::find(open.begin(), open.end(), s->colorIdx) != open.end();
        if (_options.bot == Bot::Patient && !fits && BoardView::hasLoosePane()) {
            // A falling pane may uncover a screw that fits: look again next frame, for a while.
            if (_waitSince < 0) _waitSince = now;
            if (now - _waitSince < PATIENCE) return;
        }
        _waitSince = -1;
        Tap(*s->head);
        CountScrewTap();
        acted = true;
    }
    if (acted) _nextAction = now + _options.tapInterval;
}

}  // namespace torqly
