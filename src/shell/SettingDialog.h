#pragma once
// The settings screen, with two faces chosen by SetFrom right after opening: from the loading
// screen it is titled "Setting" and closes with OK; from the game's pause button it is titled
// "Pause" and offers resume and restart. Both faces hold the vibration, sound and music switches
// (saved at every flip and applied at once), the privacy page, the contact mail and the version.
// The pause face stops nothing: the game runs on under it.
//
// Template properties: those of BaseDialog, and child paths "title", "vibrationBtn", "soundBtn",
// "bgmBtn" (SettingSwitchBtn nodes), "privacyBtn", "contactBtn", "restartBtn", "resumeBtn", "okBtn",
// "versionText".

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Registration.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "shell/BaseDialog.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace torqly {

class SettingSwitchBtn;

class SettingDialog final : public BaseDialog {
    TORQLY_COMPONENT(SettingDialog)
public:
    static constexpr std::string_view TITLE_SETTING = "Setting";
    static constexpr std::string_view TITLE_PAUSE = "Pause";

    std::string titlePath{"Content/Title"}, vibrationBtnPath{"Content/Vibration/Switch"},
        soundBtnPath{"Content/Sound/Switch"}, bgmBtnPath{"Content/Music/Switch"},
        privacyBtnPath{"Content/PrivacyBtn"}, contactBtnPath{"Content/ContactBtn"},
        restartBtnPath{"Content/RestartBtn"}, resumeBtnPath{"Content/ResumeBtn"}, okBtnPath{"Content/OkBtn"},
        versionTextPath{"Content/Version"};

    engine::Ref<engine::Text> title;
    engine::Ref<SettingSwitchBtn> vibrationBtn;
    engine::Ref<SettingSwitchBtn> soundBtn;
    engine::Ref<SettingSwitchBtn> bgmBtn;
    engine::Ref<engine::Button> privacyBtn;
    engine::Ref<engine::Button> contactBtn;
    engine::Ref<engine::Button> restartBtn;
    engine::Ref<engine::Button> resumeBtn;
    engine::Ref<engine::Button> okBtn;
    engine::Ref<engine::Text> versionText;

    // Opens the dialog and sets its face: the loading screen's settings (true) or the game's pause
    // screen (false). nullptr (logged) when it cannot open.
    static SettingDialog* Show(bool isFromStart);

    // true: the settings face; false: the pause face, which reports the running game's pause once
    // per opening.
    void SetFrom(bool isFromStart);
    bool isFromStart() const { return _isFromStart; }

    // The contact mail's body: five line breaks for the player's message, then
    // "[" product without blanks "_" version "][" model "][" system before its first "/", trimmed "]",
    // with every blank of the whole body turned into "_".
    static std::string ContactBody(std::string_view productName, std::string_view version,
                                   std::string_view deviceModel, std::string_view operatingSystem);
    // Writes the contact mail to the support address, subject the product name; false when no mail
    // program could be asked.
    static bool SendContactMail();
    // Opens the privacy page in the browser; false when nothing could open it.
    static bool OpenPrivacy();

    void Bind() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;
    void Properties(engine::PropertyArchive& archive) override;

private:
    // A click step under its own guard, removed when the dialog goes.
    void OnButton(engine::Button* button, std::function<void()> step);
    void Restart();

    bool _isFromStart = true;
    bool _pauseSent = false;  // the pause of this opening has been reported
    std::vector<engine::Registration> _listeners;
};

}  // namespace torqly
