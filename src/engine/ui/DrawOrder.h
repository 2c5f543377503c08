#pragma once
// The one place that decides drawing order, shared by the renderer (first drawn first) and the
// UI ray-cast (last drawn is top-most): sorting canvases by (sorting layer, sorting order, then
// hierarchy order), and inside each, graphics depth-first in sibling order. Inactive nodes and
// disabled graphics are left out. Graphics outside any canvas are not drawn.

#include <vector>

#include "engine/Scene.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Fills `out` (cleared first; its capacity is kept) with the graphics to draw, in order.
void CollectDrawOrder(const Scene& scene, std::vector<const Graphic*>& out);

}  // namespace engine
