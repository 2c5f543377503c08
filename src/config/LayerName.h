#pragma once
// The game's physics layers: one per floor slot ("f1" .. "f10"), the screws' layer and the
// deadline's. The app hands them to the engine at start-up (Physics2D::SetupStackedLayers).

#include <string>

#include "engine/physics/Physics2D.h"

namespace torqly {

struct LayerName {
    static constexpr int FIRST_FLOOR = 8;  // "f1" is layer 8, "f10" layer 17
    static constexpr int FLOOR_COUNT = 10;
    static constexpr const char* Screw = "Screw";
    static constexpr const char* Deadline = "Deadline";

    // "f1" .. "f10" for floorIdx mod 10 (a floor's deal number counts on past 10).
    static std::string Floor(int floorIdx);
    static engine::StackedLayerPlan Plan();
};

}  // namespace torqly
