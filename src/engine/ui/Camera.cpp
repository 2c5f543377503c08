/*
 * Keeps one shared camera; a scale not above zero becomes 1, avoiding division by zero.
 */
#include "engine/ui/Camera.h"

namespace engine {

Camera& Camera::main() {
    static Camera camera;
    return camera;
}

void Camera::Set(Vector2 screenPixels, float pixelsPerUnit) {
    _screenSize = screenPixels;
    _scale = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
}

}  // namespace engine
