#pragma once
// A canvas groups the graphics under it into one draw batch. A root canvas, or one with
// overrideSorting, is drawn in the order of (sorting layer, sorting order); everything else
// draws with its nearest sorting canvas, depth-first in sibling order.

#include <string>

#include "engine/ComponentRegistry.h"

namespace engine {

class Canvas : public Component {
    TORQLY_COMPONENT(Canvas)
public:
    bool overrideSorting = false;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    // True when this canvas starts its own batch (a root canvas or overrideSorting).
    bool isSortingRoot() const;
    // The sorting canvas this one draws with (itself when it is a sorting root).
    const Canvas* rootSortingCanvas() const;

    // A canvas on a root node covers the screen: its rectangle is stretched over the scene's
    // canvas area when it comes to life.
    void Awake() override;

    void Properties(PropertyArchive& archive) override;
};

}  // namespace engine
