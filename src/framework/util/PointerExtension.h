#pragma once
// Whether the pointer is over the UI (a ray-cast target), so that world taps under a dialog or a
// button can be ignored.

#include "core/Math.h"
#include "engine/Node.h"

namespace quorin {

class PointerExtension {
public:
    // Ray-casts every UI target under the screen point (pixels): with uiObject absent, true when
    // anything was hit; otherwise true when one of the hits is on uiObject.
    static bool IsPointerOverUIObject(engine::Vector2 inputPosition, const engine::Node* uiObject = nullptr);
    // False unless the primary mouse button is held or a finger touches. On phones: whether the
    // first touch is over the UI; elsewhere: whether the mouse pointer is.
    static bool IsPointerOverUIObject();
};

}  // namespace quorin
