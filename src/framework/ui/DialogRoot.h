#pragma once
// The one persistent UI root under which every dialog lives: a root node with a canvas, a canvas
// scaler and a child "UICamera", made from the template "Dialog/DialogRoot" on first use. It
// survives scene changes; a second root (one placed in a later scene) destroys its own node.

#include <string_view>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace engine {
class Camera;
class Node;
}  // namespace engine

namespace quorin {

class DialogRoot final : public engine::Component {
    TORQLY_COMPONENT(DialogRoot)
public:
    static constexpr std::string_view TEMPLATE = "Dialog/DialogRoot";

    // Creates the root from its template when none exists. A missing or broken template is a
    // programming error (std::runtime_error).
    static void Init();
    // Once per root: takes the UI camera of the child "UICamera" and keeps the root across scene loads.
    static void DoInit();

    // Ensures the root, then sets the reference resolution of its canvas scaler.
    static void SetScale(int width, int height);
    // Ensures the root, then sets the sorting layer of every canvas on the active nodes under it.
    static void SetCanvasSortLayer(std::string_view layerName);

    static DialogRoot* instance();
    // The root's node (its rectangle), creating the root on first use.
    static engine::Node* rectTransform();
    // The UI camera, once the root has found its "UICamera" child; nullptr before.
    static engine::Camera* camera();

    void Awake() override;
    void OnDestroy() override;

    // Forgets the root (tests; the node itself goes with the scene).
    static void ResetForTests();
};

}  // namespace quorin
