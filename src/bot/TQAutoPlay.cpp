#include "bot/TQAutoPlay.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "ads/ADMgr.h"
#include "board/BoardView.h"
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
#include "engine/ui/Image.h"
#include "framework/ui/DialogManager.h"
#include "rules/G.h"
#include "shell/GuideDialog.h"
#include "shell/LoadingDialog.h"

namespace torqly {

struct TQAutoPlay::GameRecord {
    std::int32_t seed = 0;
    std::int32_t mode = 2;
    bool guide = false;
    int taps = 0;
    int relives = 0;
    int reliveBase = 0;
    double start = 0;
};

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
}

void TQAutoPlay::WriteLogLine(const std::string& line) {
    if (_log < 0) return;
    std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(_log, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            _logError = std::strerror(errno);
            engine::Log::Error("[TQAutoPlay] cannot write the game log " + _options.gameLog + ": " +
                               _logError);
            ::close(_log);
            _log = -1;
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

void TQAutoPlay::BeginGame() {
    _gameSerial = BoardView::gameSerial();
    _game = std::make_unique<GameRecord>();
    _game->seed = BoardView::seed();
    _game->mode = BoardView::isLevel() ? 1 : 2;
    _game->guide = PlayerData::countInfo().isGuideFinish;
    _game->start = engine::Time::timeAsDouble();
    _game->reliveBase = G::Get().reliveNumAfterLaunch;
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
    engine::Input::InjectTap(*n);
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
        engine::Input::InjectTap(*head);
        ++_taps;
        if (_game) ++_game->taps;
        return true;
    }
    return TapButton("GuideDialog", guide->btnPath.c_str());
}

std::optional<BoardView::Screw> TQAutoPlay::ChooseScrew() {
    std::vector<std::int32_t> open = BoardView::openBoxColors();
    auto boxTakes = [&open](const BoardView::Screw& s) {
        return std::find(open.begin(), open.end(), s.colorIdx) != open.end();
    };
    std::optional<BoardView::Screw> best;
    bool bestTaken = false;
    std::vector<engine::RaycastResult> hits;
    for (const BoardView::Screw& s : BoardView::screws()) {
        if (!s.canMove) continue;
        // Only a screw the pointer would really press: its head is the top-most target there.
        engine::Vector2 screen = engine::Input::ScreenPointOf(*s.head);
        engine::EventSystem::RaycastAll(screen, hits);
        if (hits.empty() || !hits[0].node || !hits[0].node->IsChildOf(s.node)) continue;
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
    // An ad on screen stops game time: watch it to its end, then close it with its own button.
    if (engine::Node* card = engine::Scene::Active() ? engine::Scene::Active()->Find("AdCard") : nullptr) {
        engine::Node* close = card->Find("Close");
        if (close && close->activeInHierarchy() && !_closingAd) {
            engine::Input::InjectTap(*close);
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
            acted = TapButton("LoadingDialog", loading->startBtnPath.c_str());
    } else if (quorin::DialogManager::IsDialogShowing("GuideDialog")) {
        acted = StepGuide();
    } else if (!quorin::DialogManager::IsDialogOnTop("TQGameDialog")) {
        // Another screen is opening, closing or shows an ad: wait for it.
    } else if (std::optional<BoardView::Screw> s = ChooseScrew()) {
        engine::Input::InjectTap(*s->head);
        ++_taps;
        if (_game) ++_game->taps;
        acted = true;
    }
    if (acted) _nextAction = now + _options.tapInterval;
}

}  // namespace torqly
