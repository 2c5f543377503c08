#include "board/TQGameSizeAdapter.h"

#include "engine/Node.h"
#include "engine/PropertyArchive.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasScaler.h"

namespace torqly {

void TQGameSizeAdapter::Bind() {
    top = node()->Find(topPath);
    toolsBoxsArea = node()->Find(toolsBoxsAreaPath);
    screwCacheArea = node()->Find(screwCacheAreaPath);
    gameArea = node()->Find(gameAreaPath);
    bottom = node()->Find(bottomPath);
    bgBottom = node()->Find(bgBottomPath);
}

void TQGameSizeAdapter::Awake() {
    Adapt(engine::Screen::width(), engine::Screen::height());
}

void TQGameSizeAdapter::Adapt(int w, int h) {
    if (w <= 0 || h <= 0) return;
    if (h > 2 * w) {
        FixIphoneX();
    } else if (IsPad(w, h)) {
        FixPad();
    }
}

void TQGameSizeAdapter::FixIphoneX() {
    if (engine::Node* t = top.get()) t->anchoredPosition.y += 50;
    if (engine::Node* b = bottom.get()) b->anchoredPosition.y -= 70;
    // Taller than 1:2, a canvas matched half on height is narrower than the 720 units the layout is
    // drawn for, and the board and box row touch the sides. Matched on width it keeps their side
    // margins; the extra height goes above and below. The board keeps its size in canvas units, so
    // its physics and the games played on it do not change, only its size in pixels.
    if (auto* scaler = node()->GetComponentInParent<engine::CanvasScaler>()) {
        scaler->matchWidthOrHeight = 0;
        scaler->Apply();
    }
}

// Sets absolute values, so repeating it changes nothing; x is forced to 0.
void TQGameSizeAdapter::FixPad() {
    auto place = [](engine::Node* n, float scale, float y) {
        if (!n) return;
        if (scale > 0) n->localScale = {scale, scale};
        n->anchoredPosition = {0, y};
    };
    place(top.get(), 0.7f, 459);
    place(toolsBoxsArea.get(), 0.7f, 343);
    place(screwCacheArea.get(), 0.7f, 234);
    place(gameArea.get(), 0.8f, -101);
    place(bottom.get(), 0.7f, -447);
    // A scale of 0 means "leave the scale alone"; the background is just moved.
    place(bgBottom.get(), 0, -500);
}

void TQGameSizeAdapter::Properties(engine::PropertyArchive& a) {
    Component::Properties(a);
    a.Property("top", topPath);
    a.Property("toolsBoxsArea", toolsBoxsAreaPath);
    a.Property("screwCacheArea", screwCacheAreaPath);
    a.Property("gameArea", gameAreaPath);
    a.Property("bottom", bottomPath);
    a.Property("bgBottom", bgBottomPath);
}

}  // namespace torqly
