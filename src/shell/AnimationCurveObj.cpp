/*
 * Wraps a loaded animation curve as an asset value and can hand the curve on while giving up the
 * stored resource.
 */
#include "shell/AnimationCurveObj.h"

#include "engine/Resources.h"

namespace torqly {

std::optional<AnimationCurveObj> AnimationCurveObj::Load(std::string_view path) {
    std::optional<engine::AnimationCurve> curve = engine::AnimationCurve::Load(path);
    if (!curve) return std::nullopt;
    return AnimationCurveObj{std::move(*curve)};
}

std::optional<engine::AnimationCurve> AnimationCurveObj::LoadCurveAndRelease(std::string_view path) {
    std::optional<AnimationCurveObj> asset = Load(path);
    // Comes before the check, so the path is released after a failed load too.
    engine::Resources::Unload(path);
    if (!asset) return std::nullopt;
    return std::move(asset->curve);
}

}  // namespace torqly
