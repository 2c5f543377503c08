/*
 * Folds floor indices onto a fixed ring of layer names and lists those names in slot order for the
 * physics set-up.
 */
#include "config/LayerName.h"

namespace torqly {

std::string LayerName::Floor(int floorIdx) {
    int slot = floorIdx % FLOOR_COUNT;
    // C++ % keeps the sign: -1 stays -1, then becomes 9, giving "f10".
    if (slot < 0) slot += FLOOR_COUNT;
    return "f" + std::to_string(slot + 1);
}

engine::StackedLayerPlan LayerName::Plan() {
    engine::StackedLayerPlan plan;
    plan.firstLayer = FIRST_FLOOR;
    for (int i = 0; i < FLOOR_COUNT; ++i)
        plan.stacked.push_back(Floor(i));
    plan.probe = Screw;
    plan.limit = Deadline;
    return plan;
}

}  // namespace torqly
