#pragma once
// A clickable UI element: runs its click listeners, in the order added, when it is pressed and
// released over itself (see EventSystem) while interactable, enabled and active. Gives press
// feedback on its target graphic (colour tint) or on its node (scale). Owned by its node.
//
// The tint is written into the target graphic's colour (the colour found there when the button
// first leaves its normal look is the untinted one; a colour someone else sets later becomes the new
// untinted colour). Leaving the scene or being disabled restores the untinted colour and scale.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Math.h"
#include "core/Registration.h"
#include "engine/BlockPool.h"
#include "engine/ComponentRegistry.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerExitHandler,
               public IPointerClickHandler {
    TORQLY_COMPONENT(Button)
public:
    enum class Transition {
        None,       // no feedback
        ColorTint,  // the target graphic's colour is multiplied by the state's colour
        Scale,      // the node's local scale is multiplied by pressedScale while pressed
    };

    // Ordered list of steps. Invoke runs a snapshot: steps added or removed meanwhile take effect
    // from the next Invoke.
    class ClickEvent {
    public:
        ClickEvent();
        // The step stays until its handle ends it; Release() keeps it for the button's life.
        Registration AddListener(std::function<void()> listener);
        void RemoveAllListeners();
        int listenerCount() const { return static_cast<int>(_core->listeners.size()); }
        void Invoke();

    private:
        struct Listener {
            int id;
            std::function<void()> fn;
        };
        // From the BlockPool, as the button is: a dialog's buttons built again take back the memory.
        using Listeners = std::vector<Listener, BlockPoolAllocator<Listener>>;
        // Shared with the handles, which may outlive the button.
        struct Core final : Registrar {
            void Remove(int id) override;
            bool Contains(int id) const override;
            Listeners listeners;
            int nextId = 1;
        };
        std::shared_ptr<Core> _core;
    };

    ClickEvent onClick;
    Transition transition = Transition::ColorTint;
    Color normalColor = Color::white();
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    float pressedScale = 0.9f;      // factor on the node's local scale while pressed
    std::string targetGraphicPath;  // child path of the tinted graphic; empty: this node's graphic
    Ref<Graphic> targetGraphic;     // found by Bind

    bool interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    // Interactable, enabled, awake and active: a tap would click.
    bool IsInteractable() const { return _interactable && isActiveAndEnabled(); }
    bool isPressed() const { return _pressed; }

    void Bind() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;

    // Members: "interactable", "transition" ("None", "ColorTint", "Scale"), "normalColor",
    // "pressedColor", "disabledColor" ("#RRGGBB[AA]"), "pressedScale", "targetGraphic" (child path).
    // A member of the wrong type or value throws, so the template loader reports and drops it.
    void Properties(PropertyArchive& archive) override;

private:
    enum class Look { Normal, Pressed, Disabled };
    void ApplyLook(Look look);
    Look RestingLook() const { return _interactable ? Look::Normal : Look::Disabled; }

    bool _interactable = true;
    bool _pressed = false;
    Look _look = Look::Normal;
    Color _untinted;
    Color _written;
    bool _hasWritten = false;
    Vector2 _unscaled;
    bool _scaled = false;
};

}  // namespace engine
