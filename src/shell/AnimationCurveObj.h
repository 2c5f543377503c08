#pragma once
// A settings asset holding one animation curve ({"curve": {"keys": [...]}}, docs/TEMPLATES.md),
// such as the dialog easings "Curve/_CurveOpen" and "Curve/_CurveClose".

#include <optional>
#include <string_view>

#include "engine/tween/AnimationCurve.h"

namespace torqly {

struct AnimationCurveObj {
    engine::AnimationCurve curve;

    // Reads the asset at path. Missing or malformed: one error line naming the path, and nullopt.
    static std::optional<AnimationCurveObj> Load(std::string_view path);
    // Reads the asset's curve and releases the asset from the resource store.
    static std::optional<engine::AnimationCurve> LoadCurveAndRelease(std::string_view path);
};

}  // namespace torqly
