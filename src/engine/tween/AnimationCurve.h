#pragma once
// A keyframed curve evaluated by cubic Hermite interpolation between keys, clamped outside them.
// Used as an ease: the tween's normalised time runs over the span from the first to the last key.
// Curve assets are settings assets ({"curve": {"keys": [...]}}, see docs/TEMPLATES.md).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope (value per time unit) arriving at the key
    float outTangent = 0;  // slope leaving the key; an infinite tangent holds the value (a step)

    constexpr bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are sorted by time; keys with the time of an earlier key are dropped.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat tangents at both ends: a smooth start and stop.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // Value at `time`; before the first key the first value, after the last key the last value.
    // An empty curve is 0.
    float Evaluate(float time) const;
    // Value at normalised time u (0..1) across the keys' time span: the curve as an ease.
    float EvaluateNormalized(float u) const;

    // Inserts a key in time order; returns its index, or -1 when a key already has that time.
    int AddKey(Keyframe key);
    const std::vector<Keyframe>& keys() const { return _keys; }
    int length() const { return static_cast<int>(_keys.size()); }

    // {"keys": [{"time", "value", "inTangent", "outTangent"}...]}; tangents default to 0.
    // Malformed input: nullopt and a reason in *error.
    static std::optional<AnimationCurve> FromJson(const nlohmann::json& json, std::string* error = nullptr);
    nlohmann::json ToJson() const;

    // Loads the curve of a curve settings asset ({"curve": {...}}) such as "Curve/_CurveOpen".
    // Missing or malformed: one error line naming the path, and nullopt.
    static std::optional<AnimationCurve> Load(std::string_view path);

    bool operator==(const AnimationCurve&) const = default;

private:
    std::vector<Keyframe> _keys;
};

}  // namespace engine
