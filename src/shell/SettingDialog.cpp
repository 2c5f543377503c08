#include "shell/SettingDialog.h"

#include <exception>

#include "board/TQAnalytics.h"
#include "board/TQBoard.h"
#include "config/ID.h"
#include "core/Log.h"
#include "data/records/PlayerData.h"
#include "engine/Application.h"
#include "engine/Node.h"
#include "engine/PropertyArchive.h"
#include "engine/SystemInfo.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/audio/AudioManager.h"
#include "framework/ui/DialogManager.h"
#include "framework/util/EmailUtil.h"
#include "rules/TQEnter.h"
#include "rules/TQJourney.h"
#include "shell/SettingSwitchBtn.h"

namespace torqly {
namespace {

constexpr const char* TAG = "[SettingDialog] ";

template <class T>
T* Part(engine::Node* root, const std::string& path) {
    engine::Node* n = root->Find(path);
    return n ? n->GetComponent<T>() : nullptr;
}

void SetShown(engine::Button* button, bool shown) {
    if (button) button->node()->SetActive(shown);
}

// Compares against a fixed set of characters, so the result does not depend on the locale.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Returns a view into the same characters, valid no longer than the text passed in. A text of
// blanks gives an empty view.
std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Saves the switches so that a crash right after a flip still keeps it.
void SaveSettings() {
    PlayerData::settingInfo().Save();
    PlayerData::Flush();
}

}  // namespace

// Gives null, after logging, both when no dialog came back and when opening raised, so callers
// have to test the result.
SettingDialog* SettingDialog::Show(bool isFromStart) {
    try {
        SettingDialog* d = quorin::DialogManager::Open<SettingDialog>();
        if (!d) {
            engine::Log::Error(TAG + std::string("cannot open"));
            return nullptr;
        }
        d->SetFrom(isFromStart);
        return d;
    } catch (const std::exception& e) {
        engine::Log::Error(TAG + std::string("cannot open: ") + e.what());
        return nullptr;
    }
}

void SettingDialog::Bind() {
    BaseDialog::Bind();
    engine::Node* n = node();
    title = Part<engine::Text>(n, titlePath);
    vibrationBtn = Part<SettingSwitchBtn>(n, vibrationBtnPath);
    soundBtn = Part<SettingSwitchBtn>(n, soundBtnPath);
    bgmBtn = Part<SettingSwitchBtn>(n, bgmBtnPath);
    privacyBtn = Part<engine::Button>(n, privacyBtnPath);
    contactBtn = Part<engine::Button>(n, contactBtnPath);
    restartBtn = Part<engine::Button>(n, restartBtnPath);
    resumeBtn = Part<engine::Button>(n, resumeBtnPath);
    okBtn = Part<engine::Button>(n, okBtnPath);
    versionText = Part<engine::Text>(n, versionTextPath);
}

void SettingDialog::OnEnable() {
    // Cleared at each enabling, so a dialog that is shown again can report a new pause.
    _pauseSent = false;
    BaseDialog::OnEnable();
}

// Safe to repeat within one showing: title and buttons are simply set again, while _pauseSent
// holds the pause event to one. Two calls with false log one pause; a call with true logs none and
// leaves the flag alone.
void SettingDialog::SetFrom(bool isFromStart) {
    _isFromStart = isFromStart;
    if (engine::Text* t = title.get()) t->text = std::string(isFromStart ? TITLE_SETTING : TITLE_PAUSE);
    SetShown(resumeBtn.get(), !isFromStart);
    SetShown(restartBtn.get(), !isFromStart);
    SetShown(okBtn.get(), isFromStart);
    if (isFromStart || _pauseSent) return;
    _pauseSent = true;
    if (TQAnalytics* ana = TQBoard::ana()) ana->LogGamePause();
}

// The switches work with "off" flags, so true means silent or still. Their handlers fetch the
// settings record again on each flip and capture neither the dialog nor the local reference.
void SettingDialog::Start() {
    SettingInfo& settings = PlayerData::settingInfo();
    if (SettingSwitchBtn* s = vibrationBtn.get())
        s->Init(settings.isVibratorOff, [](bool isOff) {
            PlayerData::settingInfo().isVibratorOff = isOff;
            SaveSettings();
        });
    if (SettingSwitchBtn* s = soundBtn.get())
        s->Init(settings.isSoundOff, [](bool isOff) {
            PlayerData::settingInfo().isSoundOff = isOff;
            SaveSettings();
            // Follows the save, so the choice is already stored if the audio call fails.
            quorin::AudioManager::SetMuteAudio(isOff);
        });
    if (SettingSwitchBtn* s = bgmBtn.get())
        s->Init(settings.isMusicOff, [](bool isOff) {
            PlayerData::settingInfo().isMusicOff = isOff;
            SaveSettings();
            quorin::AudioManager::SetMuteMusic(isOff);
        });
    OnButton(privacyBtn.get(), [] { OpenPrivacy(); });
    OnButton(contactBtn.get(), [] { SendContactMail(); });
    engine::Ref<SettingDialog> self = this;
    // One handler shared by the close, OK and resume buttons: resuming a game is no more than
    // closing this dialog.
    auto close = [self] {
        if (SettingDialog* d = self.get()) d->Close();
    };
    OnButton(closeBtn.get(), close);
    OnButton(okBtn.get(), close);
    OnButton(resumeBtn.get(), close);
    OnButton(restartBtn.get(), [self] {
        if (SettingDialog* d = self.get()) d->Restart();
    });
    if (engine::Text* t = versionText.get()) t->text = "V" + engine::Application::version();
    PlayerData::SaveAll();
}

void SettingDialog::OnButton(engine::Button* button, std::function<void()> step) {
    if (!button) return;
    _listeners.push_back(button->onClick.AddListener([step = std::move(step)] {
        try {
            step();
        } catch (const std::exception& e) {
            engine::Log::Error(TAG + std::string("button step failed: ") + e.what());
        }
    }));
}

void SettingDialog::Restart() {
    // During the pop-in or the close a tap does nothing, so a second quick tap starts no second game.
    if (dialogStatus() != DialogStatus::Opened) return;
    if (TQAnalytics* ana = TQBoard::ana()) ana->LogGameOver();
    try {
        // A journey game restarts its own level; any other game leads to the next endless game.
        TQJourney::StartAgain(TQJourney::CurrentLevel());
    } catch (const std::exception& e) {
        engine::Log::Error(TAG + std::string("the next game cannot start: ") + e.what());
    }
    Close();
}

bool SettingDialog::OpenPrivacy() {
    return engine::Application::OpenURL(ID::URL_PRIVACY_);
}

// Builds the tail of the mail: five line breaks leave room for the player's text, then three
// bracketed fields follow. Product "My Game", version "1.2", model "Phone 7" and system "Android
// 13 / API-33" give "[MyGame_1.2][Phone_7][Android_13]".
std::string SettingDialog::ContactBody(std::string_view productName, std::string_view version,
                                       std::string_view deviceModel, std::string_view operatingSystem) {
    // Keeps what stands before the first slash. Without a slash find returns npos, and substr then
    // takes the whole text.
    std::string_view system = operatingSystem.substr(0, operatingSystem.find('/'));
    std::string product;
    for (char c : productName)
        if (c != ' ') product.push_back(c);
    // The system name is trimmed before blanks become underscores; otherwise "Android 13 " would
    // end as "Android_13_".
    std::string body = "\n\n\n\n\n[" + product + "_" + std::string(version) + "][" +
                       std::string(deviceModel) + "][" + std::string(TrimBlanks(system)) + "]";
    // Replaces spaces alone, so the leading line breaks stay. The product has lost its spaces
    // already and gets no underscores for them.
    for (char& c : body)
        if (c == ' ') c = '_';
    return body;
}

bool SettingDialog::SendContactMail() {
    std::string product = engine::Application::productName();
    // The product name goes to the mail call with its spaces; just the copy inside the body is
    // stripped.
    std::string body = ContactBody(product, engine::Application::version(), engine::SystemInfo::deviceModel(),
                                   engine::SystemInfo::operatingSystem());
    return quorin::EmailUtil::Send(ID::CONTACTUS_EMAIL_, product, body);
}

void SettingDialog::OnDestroy() {
    _listeners.clear();  // each handle ends its step
    BaseDialog::OnDestroy();
}

void SettingDialog::Properties(engine::PropertyArchive& a) {
    BaseDialog::Properties(a);
    a.Property("title", titlePath);
    a.Property("vibrationBtn", vibrationBtnPath);
    a.Property("soundBtn", soundBtnPath);
    a.Property("bgmBtn", bgmBtnPath);
    a.Property("privacyBtn", privacyBtnPath);
    a.Property("contactBtn", contactBtnPath);
    a.Property("restartBtn", restartBtnPath);
    a.Property("resumeBtn", resumeBtnPath);
    a.Property("okBtn", okBtnPath);
    a.Property("versionText", versionTextPath);
}

}  // namespace torqly
