#include "shell/ButtonEffect.h"

#include "engine/Node.h"
#include "engine/PropertyArchive.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/audio/AudioManager.h"
#include "shell/BaseDialog.h"

namespace torqly {

void ButtonEffect::Bind() {
    btn = node()->GetComponent<engine::Button>();
    img = node()->GetComponent<engine::Image>();
}

void ButtonEffect::Awake() {
    Bind();
}

void ButtonEffect::Start() {
    if (isClickSound && btn && !_clickListener)
        _clickListener = btn->onClick.AddListener([] { BaseDialog::PlaySound(CLICK_SOUND); });
}

void ButtonEffect::OnDestroy() {
    _clickListener.Remove();
}

bool ButtonEffect::CanScale() const {
    // Evaluated at each pointer event, so changes to the flag or the button at run time take
    // effect on the next one.
    const engine::Button* b = btn.get();
    return isScaleEffect && b && b->interactable() && b->enabled() &&
           b->transition != engine::Button::Transition::None && img;
}

void ButtonEffect::SetScale(float scale) {
    if (CanScale()) node()->localScale = {scale, scale};
}

void ButtonEffect::OnPointerDown(engine::PointerEventData&) {
    SetScale(PRESSED_SCALE);
}

void ButtonEffect::OnPointerUp(engine::PointerEventData&) {
    SetScale(1);
}

void ButtonEffect::OnPointerExit(engine::PointerEventData&) {
    SetScale(1);
}

void ButtonEffect::Properties(engine::PropertyArchive& a) {
    Component::Properties(a);
    a.Property("isClickSound", isClickSound);
    a.Property("isScaleEffect", isScaleEffect);
}

}  // namespace torqly
