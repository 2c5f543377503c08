#include "engine/ui/Button.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/Node.h"

namespace engine {
namespace {

const char* TransitionName(Button::Transition t) {
    switch (t) {
        case Button::Transition::None:
            return "None";
        case Button::Transition::ColorTint:
            return "ColorTint";
        case Button::Transition::Scale:
            return "Scale";
    }
    return "ColorTint";
}

void ReadColor(const nlohmann::json& p, const char* key, Color& out) {
    auto it = p.find(key);
    if (it == p.end()) return;
    if (!it->is_string() || !ParseColor(it->get<std::string>(), out))
        throw std::invalid_argument(std::string("\"") + key +
                                    "\" must be a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
}

}  // namespace

int Button::ClickEvent::AddListener(std::function<void()> listener) {
    int id = _nextId++;
    _listeners.push_back({id, std::move(listener)});
    return id;
}

void Button::ClickEvent::RemoveListener(int id) {
    std::erase_if(_listeners, [id](const Listener& l) { return l.id == id; });
}

void Button::ClickEvent::RemoveAllListeners() {
    _listeners.clear();
}

void Button::ClickEvent::Invoke() {
    std::vector<Listener> snapshot = _listeners;
    for (auto& l : snapshot)
        if (l.fn) l.fn();
}

void Button::SetInteractable(bool interactable) {
    if (_interactable == interactable) return;
    _interactable = interactable;
    if (!interactable) _pressed = false;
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
    if (eventData.button != PointerButton::Left || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::ApplyLook(Look look) {
    if (look == _look) return;
    _look = look;
    if (Graphic* g = targetGraphic.get(); g && (transition == Transition::ColorTint || _hasWritten)) {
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
            if (!_scaled) _unscaled = n->localScale;
            _scaled = true;
            n->localScale = _unscaled * pressedScale;
        } else if (_scaled) {
            n->localScale = _unscaled;
            _scaled = false;
        }
    }
}

void Button::Load(const nlohmann::json& p) {
    Component::Load(p);
    if (auto it = p.find("interactable"); it != p.end()) {
        if (!it->is_boolean()) throw std::invalid_argument("\"interactable\" must be true or false");
        _interactable = it->get<bool>();
    }
    if (auto it = p.find("transition"); it != p.end()) {
        std::string name = it->is_string() ? it->get<std::string>() : std::string{};
        if (name == "None") {
            transition = Transition::None;
        } else if (name == "ColorTint") {
            transition = Transition::ColorTint;
        } else if (name == "Scale") {
            transition = Transition::Scale;
        } else {
            throw std::invalid_argument("\"transition\" must be \"None\", \"ColorTint\" or \"Scale\"");
        }
    }
    ReadColor(p, "normalColor", normalColor);
    ReadColor(p, "pressedColor", pressedColor);
    ReadColor(p, "disabledColor", disabledColor);
    if (auto it = p.find("pressedScale"); it != p.end()) {
        double v = it->is_number() ? it->get<double>() : -1;
        if (!(v >= 0 && v <= 100))
            throw std::invalid_argument("\"pressedScale\" must be a number from 0 to 100");
        pressedScale = static_cast<float>(v);
    }
    if (auto it = p.find("targetGraphic"); it != p.end()) {
        if (!it->is_string()) throw std::invalid_argument("\"targetGraphic\" must be a child path");
        targetGraphicPath = it->get<std::string>();
    }
}

void Button::Save(nlohmann::json& p) const {
    Component::Save(p);
    p["interactable"] = _interactable;
    p["transition"] = TransitionName(transition);
    p["normalColor"] = FormatColor(normalColor);
    p["pressedColor"] = FormatColor(pressedColor);
    p["disabledColor"] = FormatColor(disabledColor);
    p["pressedScale"] = pressedScale;
    if (!targetGraphicPath.empty()) p["targetGraphic"] = targetGraphicPath;
}

}  // namespace engine
