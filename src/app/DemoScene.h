#pragma once
// The engine's sample scene ("Demo/DemoScene", opened by --demo): a panel with a title, a button
// that counts its clicks, an element moved by a looping tween, the screw heads and boxes of the
// sprite atlas, a small physics group, and, once the dialog services are wired (component
// registry, node factory, audio manager), the sample dialog opened through the dialog manager and toasts,
// and a button that shows a rewarded ad with a counter of the rewards earned. It shows that
// templates, drawing, input, tweens, physics, dialogs and ads work together.

#include "core/Registration.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace engine {
class Text;
class Button;
class Node;
}  // namespace engine

namespace torqly {

class DemoScene : public engine::Component {
    TORQLY_COMPONENT(DemoScene)
public:
    static constexpr const char* TEMPLATE = "Demo/DemoScene";

    void Bind() override;
    void Start() override;
    void OnDestroy() override;

    int clicks() const { return _clicks; }
    int rewards() const { return _rewards; }
    // Whether the dialog manager and the toast pool can build their templates here.
    static bool DialogsWired();

private:
    void OnClick();
    void OnAdClick();

    engine::Ref<engine::Text> _counter;
    engine::Ref<engine::Button> _button;
    engine::Ref<engine::Node> _spinner;
    engine::Ref<engine::Text> _rewardCounter;
    engine::Ref<engine::Button> _adButton;
    int _clicks = 0;
    int _rewards = 0;
    engine::Registration _listener;
    engine::Registration _adListener;
};

}  // namespace torqly
