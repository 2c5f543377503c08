#include "shell/LoadingDialog.h"

#include <exception>

#include "config/AudioName.h"
#include "core/Log.h"
#include "data/records/PlayerData.h"
#include "engine/Node.h"
#include "engine/PropertyArchive.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/audio/AudioManager.h"
#include "framework/loop/Timer.h"
#include "framework/ui/DialogManager.h"
#include "rules/G.h"
#include "rules/ResUpCtrl.h"
#include "rules/TQEnter.h"
#include "rules/TQJourney.h"
#include "shell/SettingDialog.h"

namespace torqly {
namespace {

constexpr const char* TAG = "[LoadingDialog] ";
constexpr const char* GAME_DIALOG = "TQGameDialog";

template <class T>
T* Part(engine::Node* root, const std::string& path) {
    engine::Node* n = root->Find(path);
    return n ? n->GetComponent<T>() : nullptr;
}

// The whole bar is the parent of its fill image; null when the image or its node is missing.
engine::Node* Parent(engine::Image* image) {
    return image && image->node() ? image->node()->parent() : nullptr;
}

}  // namespace

// Constructor and destructor are defined here because the header merely declares ResUpCtrl, and
// the unique_ptr needs the complete type to delete it.
LoadingDialog::LoadingDialog() = default;
LoadingDialog::~LoadingDialog() = default;

void LoadingDialog::Bind() {
    BaseDialog::Bind();
    settingBtn = Part<engine::Button>(node(), settingBtnPath);
    startBtn = Part<engine::Button>(node(), startBtnPath);
    levelBtn = Part<engine::Button>(node(), levelBtnPath);
    levelLabel = Part<engine::Text>(node(), levelLabelPath);
    bar = Part<engine::Image>(node(), barPath);
}

void LoadingDialog::Start() {
    engine::Ref<LoadingDialog> self = this;
    if (engine::Button* b = settingBtn.get()) {
        _settingListener = b->onClick.AddListener([] { SettingDialog::Show(true); });
        // A player still before the tutorial goes straight into it and has nothing to set up yet.
        b->node()->SetActive(PlayerData::countInfo().isGuideFinish);
    }
    if (engine::Button* b = startBtn.get())
        _startListener = b->onClick.AddListener([self] {
            if (LoadingDialog* d = self.get()) d->OnStartClick(false);
        });
    if (engine::Button* b = levelBtn.get())
        _levelListener = b->onClick.AddListener([self] {
            if (LoadingDialog* d = self.get()) d->OnStartClick(true);
        });
    if (engine::Image* fill = bar.get()) {
        if (engine::Node* whole = Parent(fill)) whole->SetActive(true);
        engine::Node* f = fill->node();
        engine::Tweens::NewSequence()
            ->Append(engine::Tweens::DOSizeDelta(f, {BAR_FIRST_WIDTH, BAR_HEIGHT}, BAR_FIRST_TIME)
                         ->SetEase(engine::Ease::Linear))
            ->Append(engine::Tweens::DOSizeDelta(f, {BAR_FULL_WIDTH, BAR_HEIGHT}, BAR_REST_TIME)
                         ->SetEase(engine::Ease::Linear));
    }
    for (engine::Button* b : {startBtn.get(), levelBtn.get()})
        if (b) b->node()->SetActive(false);
    LoadResource();
    quorin::Timer::Pop()
        ->Delay(PRELOAD_DELAY)
        ->Action([self] {
            if (LoadingDialog* d = self.get()) d->PreloadResource();
        })
        ->Execute();
}

void LoadingDialog::OnDestroy() {
    _startListener.Remove();
    _levelListener.Remove();
    _settingListener.Remove();
    BaseDialog::OnDestroy();
}

void LoadingDialog::LoadResource() {
    engine::Ref<LoadingDialog> self = this;
    // Kept in a member so that the checker lives on after this method returns, while its answer is
    // pending.
    _resUp = std::make_unique<ResUpCtrl>();
    _resUp->Check([self] {
        LoadingDialog* d = self.get();
        if (!d) return;
        // Set before OnLoadingFinish, since FreshProcess relies on it to know that the check has
        // answered.
        d->_isResUpFinish = true;
        d->OnLoadingFinish();
    });
}

void LoadingDialog::PreloadResource() {
    // Skipped when a game controller already exists: opening and closing the game screen now would
    // disturb a game that was started within the delay.
    if (!node() || isDestroying() || G::Get().tqCtrl) return;
    // The warm-up just saves time later, so a failure is logged and the loading screen carries on.
    try {
        // Loads the click sound without playing it.
        quorin::AudioManager::PopAudioCell(AudioName::click)->Stop();
        TQEnter::InitItemPools();
        // Opened and closed once, so the game screen exists before the first game starts.
        if (quorin::Dialog* game = quorin::DialogManager::Open(GAME_DIALOG)) game->Close();
    } catch (const std::exception& e) {
        engine::Log::Error(TAG + std::string("warm-up failed: ") + e.what());
    }
}

void LoadingDialog::OnLoadingFinish() {
    if (PlayerData::countInfo().isGuideFinish) {
        if (engine::Image* fill = bar.get())
            if (engine::Node* whole = Parent(fill)) whole->SetActive(false);
        PopIn(startBtn.get());
        // The record is checked against the catalogues in use, which are in place only now.
        TQJourney::CheckRecord();
        if (std::int32_t level = TQJourney::NextLevel()) {
            if (engine::Text* t = levelLabel.get()) t->text = "Level " + std::to_string(level);
            PopIn(levelBtn.get());
        }
        return;
    }
    if (_isGameStarted) return;
    _isGameStarted = true;
    if (!StartGame(false)) {
        _isGameStarted = false;
        return;
    }
    CloseWhenOpened();
}

void LoadingDialog::PopIn(engine::Button* button) {
    if (!button) return;
    engine::Node* n = button->node();
    n->localScale = {0, 0};
    n->SetActive(true);
    engine::Tweens::DOScale(n, 1.0f, START_POP_TIME);
}

void LoadingDialog::FreshProcess() {
    if (_isResUpFinish) OnLoadingFinish();
}

void LoadingDialog::OnStartClick(bool journey) {
    if (_isGameStarted) return;
    _isGameStarted = true;
    for (engine::Button* b : {startBtn.get(), levelBtn.get()})
        if (b) b->SetInteractable(false);
    PlaySound(AudioName::click);
    if (!StartGame(journey)) {
        // Nothing started: the player may try again.
        _isGameStarted = false;
        for (engine::Button* b : {startBtn.get(), levelBtn.get()})
            if (b) b->SetInteractable(true);
        return;
    }
    CloseWhenOpened();
}

namespace {
// A function-local static is built on first use, so SetGameEntry works even when called during
// static initialisation. The entry is shared by the whole class, not held per dialog.
std::function<void()>& GameEntry() {
    static std::function<void()> entry;
    return entry;
}
}  // namespace

void LoadingDialog::SetGameEntry(std::function<void()> entry) {
    GameEntry() = std::move(entry);
}

bool LoadingDialog::StartGame(bool journey) {
    try {
        if (journey)
            TQJourney::StartNext();
        else if (GameEntry())
            GameEntry()();
        else
            TQEnter::StartNextGame();
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error(TAG + std::string("the game cannot start: ") + e.what());
        return false;
    }
}

void LoadingDialog::CloseWhenOpened() {
    if (dialogStatus() == DialogStatus::Opened) {
        Close();
        return;
    }
    engine::Ref<LoadingDialog> self = this;
    // The delay is a condition here, not a time: it holds while the status is Opening. It also
    // ends when the dialog is gone, so the timer does not wait forever; the action then finds null
    // and does nothing.
    quorin::Timer::Pop()
        ->Delay([self] {
            LoadingDialog* d = self.get();
            return !d || d->dialogStatus() != DialogStatus::Opening;
        })
        ->Action([self] {
            if (LoadingDialog* d = self.get()) d->Close();
        })
        ->Execute();
}

void LoadingDialog::Properties(engine::PropertyArchive& a) {
    BaseDialog::Properties(a);
    a.Property("settingBtn", settingBtnPath);
    a.Property("startBtn", startBtnPath);
    a.Property("levelBtn", levelBtnPath);
    a.Property("levelLabel", levelLabelPath);
    a.Property("bar", barPath);
}

}  // namespace torqly
