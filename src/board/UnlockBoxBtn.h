#pragma once
// The button on a locked box slot: in level games it offers a rewarded ad that opens the slot.
// Parts found by Bind: the Button on the node, "Unlock" (the ad face), "Locked" (the lock image).

#include "core/Registration.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "rules/GameMode.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace torqly {

class UnlockBoxBtn final : public engine::Component {
    TORQLY_COMPONENT(UnlockBoxBtn)
public:
    engine::Ref<engine::Button> btn;
    engine::Ref<engine::Node> unlockBox;
    engine::Ref<engine::Image> lockedImg;

    void Init(GameMode gameMode);
    void OnClick();

    void Bind() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Registration _listener;
};

}  // namespace torqly
