#pragma once
// The tutorial over the first game (template "Dialog/GuideDialog"): a dark overlay with a button,
// a pointing hand and one instruction text per step. Step 1 lifts the box in slot 1 (pre-filled
// with two screws) and the guide screw above the overlay; only that screw can be pressed. Step 2
// starts when the screw has arrived in the box; an overlay press then empties the box for points
// (step 3) and lifts the score display; the next press stores the finish at once and closes.
//
// Template properties: those of BaseDialog, and child paths "btn" (the overlay button), "hand",
// "text1", "text2", "text3".

#include <cstdint>
#include <string>

#include "core/Registration.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "shell/BaseDialog.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace torqly {

class ScrewToolBox;
class TQ_ScrewItem;

class GuideDialog final : public BaseDialog {
    TORQLY_COMPONENT(GuideDialog)
public:
    static constexpr int BOX_ORDER = 101;            // the lifted box and score display, over the overlay
    static constexpr float HAND_BOX_OFFSET = -50;    // canvas units below the box's centre
    static constexpr float HAND_PULSE = 0.85f;       // the hand's scale at the low point of its tap motion
    static constexpr float HAND_PULSE_TIME = 0.45f;  // seconds, one way

    std::string btnPath{"Btn"}, handPath{"Hand"}, text1Path{"Text1"}, text2Path{"Text2"}, text3Path{"Text3"};
    engine::Ref<engine::Button> btn;
    engine::Ref<engine::Node> hand;
    engine::Ref<engine::Text> text1, text2, text3;

    // The guide screw is in the box. Only the first call of a showing moves on to step 2.
    void Step2();

    std::int32_t step() const { return _step; }
    ScrewToolBox* box() const { return box1.get(); }
    TQ_ScrewItem* guideScrew() const { return screw.get(); }

    void Bind() override;
    void Awake() override;
    void Properties(engine::PropertyArchive& archive) override;

private:
    void Step1();
    void Step3();
    void OnFinish();
    void OnClick();
    void ShowStep(std::int32_t step);
    void PointAt(engine::Vector2 world, float dy);

    std::int32_t _step = 0;
    engine::Ref<ScrewToolBox> box1;
    engine::Ref<TQ_ScrewItem> screw;
    engine::Registration _clickListener;
};

}  // namespace torqly
