#include "framework/ui/DialogRoot.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"

namespace quorin {
namespace {

struct RootState {
    engine::Ref<DialogRoot> instance;
    engine::Camera* camera = nullptr;
    bool isInited = false;
};

RootState& State() {
    static RootState state;
    return state;
}

}  // namespace

void DialogRoot::Init() {
    RootState& s = State();
    if (s.instance) return;
    engine::Node* node = engine::Resources::Instantiate(TEMPLATE);
    if (!node) throw std::runtime_error("[DialogRoot] cannot create the root from " + std::string(TEMPLATE));
    DialogRoot* root = node->GetComponent<DialogRoot>();
    if (!root) {
        engine::Node::DestroyImmediate(node);
        throw std::runtime_error("[DialogRoot] " + std::string(TEMPLATE) + " has no DialogRoot component");
    }
    s.instance = root;
    DoInit();
}

void DialogRoot::DoInit() {
    RootState& s = State();
    DialogRoot* root = s.instance.get();
    if (s.isInited || !root) return;
    s.isInited = true;
    // The engine has one UI camera; the child marks the root as the owner of it.
    s.camera = root->node()->Find("UICamera") ? &engine::Camera::main() : nullptr;
    root->node()->dontDestroyOnLoad = true;
}

void DialogRoot::SetScale(int width, int height) {
    Init();
    auto* scaler = State().instance->node()->GetComponent<engine::CanvasScaler>();
    if (!scaler) return;
    scaler->referenceResolution = {static_cast<float>(width), static_cast<float>(height)};
    scaler->Apply();
}

void DialogRoot::SetCanvasSortLayer(std::string_view layerName) {
    Init();
    std::vector<engine::Canvas*> canvases;
    State().instance->node()->GetComponentsInChildren<engine::Canvas>(canvases, false);
    for (engine::Canvas* c : canvases)
        c->sortingLayerName = std::string(layerName);
}

DialogRoot* DialogRoot::instance() {
    return State().instance.get();
}

engine::Node* DialogRoot::rectTransform() {
    Init();
    return State().instance->node();
}

engine::Camera* DialogRoot::camera() {
    return State().camera;
}

void DialogRoot::Awake() {
    node()->name = "DialogRoot";
    RootState& s = State();
    if (!s.instance) {
        s.instance = this;
        DoInit();
    } else if (s.instance.get() != this) {
        engine::Node::Destroy(node());
    }
}

void DialogRoot::OnDestroy() {
    RootState& s = State();
    // Only a torn-down scene ends the registered root; the next use builds a new one.
    if (s.instance.get() == this) s = RootState{};
}

void DialogRoot::ResetForTests() {
    State() = RootState{};
}

}  // namespace quorin
