#pragma once
// Click sound and press feedback on a button: the node shrinks to 0.9 while pressed and is back
// at 1 on release or when the pointer leaves it. The change is immediate, not animated. Only a
// button that is interactable, enabled, has a transition and an image on its node is scaled; the
// click sound plays for every click.
//
// Template properties: "isClickSound" (true), "isScaleEffect" (true).

#include <string_view>

#include "core/Registration.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/input/EventSystem.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace torqly {

class ButtonEffect final : public engine::Component,
                           public engine::IPointerDownHandler,
                           public engine::IPointerUpHandler,
                           public engine::IPointerExitHandler {
    TORQLY_COMPONENT(ButtonEffect)
public:
    static constexpr std::string_view CLICK_SOUND = "click";
    static constexpr float PRESSED_SCALE = 0.9f;

    bool isClickSound = true;
    bool isScaleEffect = true;
    engine::Ref<engine::Button> btn;  // on the same node
    engine::Ref<engine::Image> img;   // on the same node; may be missing

    void Bind() override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;

    void Properties(engine::PropertyArchive& archive) override;

private:
    bool CanScale() const;
    void SetScale(float scale);

    engine::Registration _clickListener;
};

}  // namespace torqly
