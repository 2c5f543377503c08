#pragma once
// An on/off switch of the settings screen: the node "onGo" shows while it is on, "offGo" while it
// is off, and a click on the button flips it and reports the new state. Owned by its node.
//
// Template properties: "onGo", "offGo" (child paths; "On" and "Off"). The button is on the same node.
// Optional: "icon" (path, from the switch's parent, of the row's picture), "iconOn" and "iconOff"
// ("Atlas/sprite"): the picture follows the state, so an off switch shows an off icon.

#include <functional>
#include <string>

#include "core/Registration.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace engine {
class Button;
class Image;
class Node;
}  // namespace engine

namespace torqly {

class SettingSwitchBtn final : public engine::Component {
    TORQLY_COMPONENT(SettingSwitchBtn)
public:
    // Takes the new state: true when the switch is now off.
    using OnSwitch = std::function<void(bool isOff)>;

    std::string onGoPath{"On"};
    std::string offGoPath{"Off"};
    engine::Ref<engine::Button> btn;
    engine::Ref<engine::Node> onGo;
    engine::Ref<engine::Node> offGo;
    std::string iconPath, iconOn, iconOff;
    engine::Ref<engine::Image> icon;

    // Sets the state and the step a flip reports to, and shows the state.
    void Init(bool isOff, OnSwitch onSwitch);
    bool isOff() const { return _isOff; }

    void Bind() override;
    void Start() override;
    void OnDestroy() override;
    void Properties(engine::PropertyArchive& archive) override;

private:
    void Refresh();
    void Flip();

    bool _isOff = false;
    OnSwitch _onSwitch;
    engine::Registration _listener;
};

}  // namespace torqly
