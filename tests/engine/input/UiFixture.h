#pragma once
// A headless engine with the event system installed, a 720 x 1280 screen at one pixel per canvas
// unit, and a root canvas; plus a drawable test graphic (solid rectangle) to hit.

#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Node.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "support/EngineFixture.h"

namespace testsupport {

class TestGraphic : public engine::Graphic {
    TORQLY_COMPONENT(TestGraphic)
public:
    void Draw(engine::RenderContext&) const override {}
};

// Records every pointer event it receives as "<node>.<event>".
class PointerRecorder : public engine::Component,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IPointerExitHandler,
                        public engine::IPointerClickHandler {
    TORQLY_COMPONENT(PointerRecorder)
public:
    explicit PointerRecorder(std::vector<std::string>* log_ = nullptr) : log(log_) {}
    std::vector<std::string>* log;
    engine::PointerEventData last;
    void OnPointerDown(engine::PointerEventData& e) override { Record("down", e); }
    void OnPointerUp(engine::PointerEventData& e) override { Record("up", e); }
    void OnPointerExit(engine::PointerEventData& e) override { Record("exit", e); }
    void OnPointerClick(engine::PointerEventData& e) override { Record("click", e); }

private:
    void Record(const char* what, engine::PointerEventData& e) {
        last = e;
        if (log) log->push_back(node()->name + "." + what);
    }
};

class UiFixture : public EngineFixture {
protected:
    UiFixture() {
        engine::Camera::main().Set({720, 1280}, 1);
        engine::EventSystem::Install(eng());
        canvas = engine::Node::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->anchorMin = {0, 0};
        canvas->anchorMax = {1, 1};
    }
    ~UiFixture() override { engine::Input::Reset(); }

    // A hit target of `size` canvas units centred at `centre` (relative to the parent's centre).
    engine::Node* Target(const std::string& name, engine::Node* parent, engine::Vector2 centre,
                         engine::Vector2 size = {100, 100}) {
        engine::Node* n = engine::Node::Create(name, parent ? parent : canvas);
        n->anchoredPosition = centre;
        n->sizeDelta = size;
        n->AddComponent<TestGraphic>();
        return n;
    }
    static engine::Vector2 Screen(engine::Vector2 world) {
        return engine::Camera::main().WorldToScreenPoint(world);
    }

    engine::Node* canvas = nullptr;
};

}  // namespace testsupport
