#pragma once
// Base of the end-of-game and rescue dialogs: their buttons act once, and only while the dialog is
// Opened (a tap during the pop-in or the close does nothing), and they remember the game they were
// opened for, so a reward or a step arriving after the next game started acts on nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/ADFrom.h"
#include "core/Registration.h"
#include "engine/Object.h"
#include "shell/BaseDialog.h"

namespace engine {
class Button;
}

namespace torqly {

class TQEndDialog : public BaseDialog {
public:
    // This dialog was opened during the current game.
    bool IsForCurrentGame() const;
    bool IsOpened() const { return dialogStatus() == DialogStatus::Opened; }

    void Awake() override;
    void OnDestroy() override;

protected:
    // Adds a click step to the button that runs only while Opened and before any other final step.
    // The dialog keeps the step and runs it only while it lives, so a step may hold `this`.
    void OnButton(engine::Button* button, std::function<void()> step, bool final);
    // The rewarded-ad step of the rescue dialogs: a toast when no ad is ready; otherwise the ad,
    // whose reward runs onReward while this dialog still shows and its game is still current.
    void ShowAd(ADFrom placement, std::function<void()> onReward);
    // Shows `text` on the Text of the child at `path`, when there is one.
    void SetText(std::string_view path, std::string_view text);
    engine::Ref<const engine::Object> _ownGame;  // tests false once the next game started
    bool _acted = false;

private:
    struct Step {
        std::function<void()> run;
        bool final;
    };
    // Pooled as the dialog is: each game end builds the dialog again.
    std::vector<engine::Registration, engine::BlockPoolAllocator<engine::Registration>> _listeners;
    std::vector<Step, engine::BlockPoolAllocator<Step>> _steps;  // by button, in the order added
};

}  // namespace torqly
