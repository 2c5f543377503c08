#pragma once
// The one place that decides drawing order, shared by the renderer (first drawn first) and the
// UI ray-cast (last drawn is top-most): sorting canvases by (sorting layer, sorting order, then
// hierarchy order), and inside each, graphics depth-first in sibling order. Inactive nodes and
// disabled graphics are left out. Graphics outside any canvas are not drawn.

#include <vector>

#include "engine/Scene.h"
#include "engine/ui/Graphic.h"

namespace engine {

// The graphics to draw, in order. Worked out again only when the tree or a canvas's sorting has
// changed since the last call; the reference stays valid until the next call.
const std::vector<const Graphic*>& DrawOrderOf(const Scene& scene);

}  // namespace engine
