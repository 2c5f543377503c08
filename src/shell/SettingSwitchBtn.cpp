#include "shell/SettingSwitchBtn.h"

#include <exception>

#include "core/Log.h"
#include "engine/Node.h"
#include "engine/PropertyArchive.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace torqly {

void SettingSwitchBtn::Bind() {
    btn = node()->GetComponent<engine::Button>();
    onGo = node()->Find(onGoPath);
    offGo = node()->Find(offGoPath);
    engine::Node* row = node()->parent();
    engine::Node* picture = row && !iconPath.empty() ? row->Find(iconPath) : nullptr;
    icon = picture ? picture->GetComponent<engine::Image>() : nullptr;
}

void SettingSwitchBtn::Init(bool isOff, OnSwitch onSwitch) {
    _isOff = isOff;
    _onSwitch = std::move(onSwitch);
    Refresh();
}

void SettingSwitchBtn::Start() {
    engine::Ref<SettingSwitchBtn> self = this;
    if (engine::Button* b = btn.get(); b && !_listener)
        _listener = b->onClick.AddListener([self] {
            if (SettingSwitchBtn* s = self.get()) s->Flip();
        });
    Refresh();
}

void SettingSwitchBtn::OnDestroy() {
    _listener.Remove();
}

void SettingSwitchBtn::Refresh() {
    if (engine::Node* n = onGo.get()) n->SetActive(!_isOff);
    if (engine::Node* n = offGo.get()) n->SetActive(_isOff);
    const std::string& sprite = _isOff ? iconOff : iconOn;
    if (engine::Image* i = icon.get(); i && !sprite.empty() && i->spriteName() != sprite)
        i->SetSprite(std::string_view(sprite));
}

void SettingSwitchBtn::Flip() {
    _isOff = !_isOff;
    Refresh();
    // Before Init there is no step to report to; the switch still turns.
    if (!_onSwitch) return;
    // The switch shows the new state even when the step that applies it fails.
    try {
        _onSwitch(_isOff);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[SettingSwitchBtn] switch step failed: ") + e.what());
    }
}

void SettingSwitchBtn::Properties(engine::PropertyArchive& a) {
    a.Property("onGo", onGoPath);
    a.Property("offGo", offGoPath);
    a.OptionalProperty("icon", iconPath, std::string());
    a.OptionalProperty("iconOn", iconOn, std::string());
    a.OptionalProperty("iconOff", iconOff, std::string());
}

}  // namespace torqly
