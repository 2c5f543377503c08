#pragma once
// The size of the screen the game is shown on, in pixels: the window's client area, the
// offscreen surface, or the size a headless run pretends to have. The render system keeps it
// current; the canvas scaler and layout code read it.

#include "engine/render/Renderer.h"

namespace engine {

class Screen {
public:
    static int width() { return size().width; }
    static int height() { return size().height; }
    static PixelSize size();
    // Non-positive sizes are ignored.
    static void SetSize(PixelSize size);
    // Back to 720 x 1280 (tests).
    static void Reset();
};

}  // namespace engine
