#pragma once
// The UI camera: maps screen pixels (origin top-left, y down) to world canvas units (origin at
// the centre of the screen, y up) and back. The canvas scaler sets the scale factor from the
// screen size; everything drawn and every pointer goes through this one mapping.

#include "core/Math.h"

namespace engine {

class Camera {
public:
    static Camera& main();

    Vector2 screenSize() const { return _screenSize; }  // pixels
    float scaleFactor() const { return _scale; }        // pixels per canvas unit
    void Set(Vector2 screenPixels, float pixelsPerUnit);

    Vector2 ScreenToWorldPoint(Vector2 screen) const {
        return {(screen.x - _screenSize.x / 2) / _scale, (_screenSize.y / 2 - screen.y) / _scale};
    }
    Vector2 WorldToScreenPoint(Vector2 world) const {
        return {world.x * _scale + _screenSize.x / 2, _screenSize.y / 2 - world.y * _scale};
    }

private:
    Vector2 _screenSize{720, 1280};
    float _scale = 1;
};

}  // namespace engine
