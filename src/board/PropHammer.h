#pragma once
// The hammer prop: a click with stock arms it, the next press on a pane of the board smashes the
// top-most pane under the press, and the stock goes down by one. While it is armed screws ignore
// taps (TQBoard::isInPropHammer), the board draws above a dimming mask, and the hammer ignores
// presses over other UI (buttons, dialogs, an ad card); a new game and any dialog opening above the
// game screen disarm it without spending anything.

#include <vector>

#include "board/PropButton.h"
#include "core/Math.h"
#include "core/Registration.h"

namespace engine {
struct RaycastHit2D;
}

namespace torqly {

class PropHammer final : public PropButton {
    TORQLY_COMPONENT(PropHammer)
public:
    static constexpr float HIT_RADIUS = 10;      // canvas units at the button's scale 1
    static constexpr int ARMED_BOARD_ORDER = 4;  // board canvas offset above its screen while armed

    // The game screen's dim layer, handed over by the screen that holds the button.
    engine::Ref<engine::Node> propHammerMask;

    Stock stock() const override;
    ADFrom placement() const override { return ADFrom::Hammer; }
    void OnClick() override;
    void ExitInHammer();
    void CheckHammerResult(const std::vector<engine::RaycastHit2D>& hits);
    // Whether a press at the screen point (pixels) is one the hammer takes: nothing of the UI lies
    // over the board there.
    bool IsPressOnBoard(engine::Vector2 screen) const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SetArmed(bool armed);
    engine::Registration _dialogOpen;
};

}  // namespace torqly
