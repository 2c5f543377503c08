#include "engine/ui/Button.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/Log.h"
#include "engine/Node.h"
#include "engine/PropertyArchive.h"

namespace engine {
Button::ClickEvent::ClickEvent() : _core(std::allocate_shared<Core>(BlockPoolAllocator<Core>())) {}

Registration Button::ClickEvent::AddListener(std::function<void()> listener) {
    int id = _core->nextId++;
    _core->listeners.push_back({id, std::move(listener)});
    return Registration(_core, id);
}

void Button::ClickEvent::Core::Remove(int id) {
    std::erase_if(listeners, [id](const Listener& l) { return l.id == id; });
}

bool Button::ClickEvent::Core::Contains(int id) const {
    return std::any_of(listeners.begin(), listeners.end(), [id](const Listener& l) { return l.id == id; });
}

void Button::ClickEvent::RemoveAllListeners() {
    _core->listeners.clear();
}

void Button::ClickEvent::Invoke() {
    Listeners snapshot = _core->listeners;
    // Each listener under its own guard: one that throws never keeps the others from the click.
    for (auto& l : snapshot) {
        if (!l.fn) continue;
        Log::Guarded("[Button] a click listener", l.fn);
    }
}

void Button::SetInteractable(bool interactable) {
    if (_interactable == interactable) return;
    _interactable = interactable;
    if (!interactable) _pressed = false;
    // While inactive only the flag changes; OnEnable applies the matching look later.
    if (isActiveAndEnabled()) ApplyLook(_pressed ? Look::Pressed : RestingLook());
}

void Button::Bind() {
    Node* n = node();
    Node* target = targetGraphicPath.empty() ? n : n->Find(targetGraphicPath);
    targetGraphic = target ? target->GetComponent<Graphic>() : nullptr;
}

void Button::OnEnable() {
    ApplyLook(RestingLook());
}

void Button::OnDisable() {
    _pressed = false;
    ApplyLook(Look::Normal);
}

void Button::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !IsInteractable()) return;
    _pressed = true;
    ApplyLook(Look::Pressed);
}

void Button::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    _pressed = false;
    ApplyLook(RestingLook());
}

void Button::OnPointerExit(PointerEventData&) {
    // Dragged off while held: the look returns to rest; the press itself stays with the event system.
    if (_pressed) ApplyLook(RestingLook());
}

void Button::OnPointerClick(PointerEventData& eventData) {
    // Checked again here because the button may have been switched off between press and click.
    if (eventData.button != PointerButton::Left || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::ApplyLook(Look look) {
    if (look == _look) return;
    _look = look;
    // _hasWritten lets a button whose transition is no longer ColorTint through once more, to take
    // its old tint off.
    if (Graphic* g = targetGraphic.get(); g && (transition == Transition::ColorTint || _hasWritten)) {
        // A colour differing from the last one written was set by someone else and becomes the new
        // base. With base 1 and tint 0.784, the release finds 0.784 as written, keeps base 1 and
        // so does not tint twice.
        if (!_hasWritten || !(g->color == _written)) _untinted = g->color;
        Color tint = look == Look::Pressed    ? pressedColor
                     : look == Look::Disabled ? disabledColor
                                              : normalColor;
        if (transition != Transition::ColorTint) tint = Color::white();
        g->color = _untinted * tint;
        _written = g->color;
        _hasWritten = true;
    }
    if (Node* n = node()) {
        if (look == Look::Pressed && transition == Transition::Scale) {
            // Saved once per press: scale 2 becomes 1.8 at factor 0.9 and returns to 2.
            if (!_scaled) _unscaled = n->localScale;
            _scaled = true;
            n->localScale = _unscaled * pressedScale;
        } else if (_scaled) {
            n->localScale = _unscaled;
            _scaled = false;
        }
    }
}

void Button::Properties(PropertyArchive& a) {
    Component::Properties(a);
    // Sets the field directly, so the look follows only at the next ApplyLook.
    a.Property("interactable", _interactable);
    a.Enum("transition", transition, {"None", "ColorTint", "Scale"});
    a.Property("normalColor", normalColor);
    a.Property("pressedColor", pressedColor);
    a.Property("disabledColor", disabledColor);
    a.Property("pressedScale", pressedScale, 0, 100);
    a.OptionalProperty("targetGraphic", targetGraphicPath, std::string());
}

}  // namespace engine
