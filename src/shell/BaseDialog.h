#pragma once
// Base of the game's dialogs: the sorting order from DialogOrder, a pop-in and shrink-out of the
// content panel eased by the curve assets "Curve/_CurveOpen" and "Curve/_CurveClose", and the open
// sound "popup" (through AudioManager). Whether a dialog animates and sounds is up to the Dialog flags on its
// template.
//
// Template properties: those of quorin::Dialog, and "closeBtn" (child path of the close button;
// each dialog wires it itself).

#include <memory>
#include <string>
#include <string_view>

#include "core/Math.h"
#include "engine/BlockPool.h"
#include "engine/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "framework/ui/Dialog.h"

namespace engine {
class Button;
}

namespace torqly {

class BaseDialog : public quorin::Dialog {
public:
    static constexpr std::string_view CURVE_OPEN = "Curve/_CurveOpen";
    static constexpr std::string_view CURVE_CLOSE = "Curve/_CurveClose";
    static constexpr std::string_view OPEN_SOUND = "popup";
    static constexpr float OPEN_FROM_SCALE = 0.6f;
    static constexpr float OPEN_DURATION = 0.4f;  // seconds
    static constexpr float CLOSE_TO_SCALE = 0.5f;
    static constexpr float CLOSE_DURATION = 0.25f;  // seconds

    engine::PoolString closeBtnPath;       // template property "closeBtn"
    engine::Ref<engine::Button> closeBtn;  // found by Bind
    engine::Vector2 originScale{1, 1};     // content's local scale at the last activation
    engine::Vector2 originPos{0, 0};       // content's anchored position at the last activation

    // The shared easing curves, read on first use (the asset is released after reading); a missing
    // curve is read and logged once, and the tween's own ease stands in.
    static std::shared_ptr<const engine::AnimationCurve> curveOpen();
    static std::shared_ptr<const engine::AnimationCurve> curveClose();

    // The sorting order from DialogOrder for this dialog's class (TypeName()); a class missing from
    // the table logs and throws ArgumentOutOfRangeError("DialogOrder").
    int GetCanvasOrder() override;

    void Bind() override;
    void OnEnable() override;
    void OnDisable() override;

    void Properties(engine::PropertyArchive& archive) override;

    // Plays a sound; one that cannot play (asked before the audio manager is up) is logged and
    // skipped, so a sound never keeps a dialog or a button from doing its work.
    static void PlaySound(std::string_view name);

    // Drops the shared curves and the memory of a failed read (tests).
    static void ResetForTests();

protected:
    void PlayOpenSound() override;
    void PlayCloseSound() override {}
    engine::Tween* GetOpenAnimation() override;
    engine::Tween* GetCloseAnimation() override;
};

}  // namespace torqly
