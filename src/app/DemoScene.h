#pragma once
// The engine's sample scene ("Demo/DemoScene", opened by --demo): a panel with a title, a button
// that counts its clicks, an element moved by a looping tween and a small physics group. It shows
// that templates, drawing, input, tweens and physics work together.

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

private:
    void OnClick();

    engine::Ref<engine::Text> _counter;
    engine::Ref<engine::Button> _button;
    engine::Ref<engine::Node> _spinner;
    int _clicks = 0;
    int _listener = 0;
};

}  // namespace torqly
