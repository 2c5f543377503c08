/*
 * Builds, samples and serialises keyframed curves. The key list is kept sorted by time without
 * duplicate times: the constructor sorts and drops, AddKey refuses a taken time, and FromJson
 * rejects input that is out of order. Evaluate relies on that order to find the two keys around a
 * time by binary search, and EvaluateNormalized only maps 0..1 onto the key span before calling
 * it. Load takes the settings asset from Resources, hands its curve member to FromJson and logs
 * the reason when that fails.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "engine/Resources.h"

namespace engine {
namespace {

// A missing optional member returns true and leaves out untouched, so the caller's default stays
// (0 for a tangent of a fresh Keyframe).
bool ReadNumber(const nlohmann::json& obj, const char* name, bool required, float& out, std::string& error) {
    auto it = obj.find(name);
    if (it == obj.end()) {
        if (required) error = std::string("key without \"") + name + "\"";
        return !required;
    }
    if (!it->is_number()) {
        error = std::string("\"") + name + "\" is not a number";
        return false;
    }
    out = it->get<float>();
    // A JSON number may fit a double but not a float: 1e39 is rejected here. Infinite tangents,
    // and so steps, can therefore only be set in code.
    if (!std::isfinite(out)) {
        error = std::string("\"") + name + "\" is not finite";
        return false;
    }
    return true;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
    // The sort must be stable: std::unique keeps the first of equal times, which is then the key
    // that came first in the input.
    std::stable_sort(_keys.begin(), _keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    _keys.erase(std::unique(_keys.begin(), _keys.end(),
                            [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
                _keys.end());
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // With t0 == t1 the division is skipped and the constructor drops the second key, which leaves
    // a constant curve of v0.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0;
    if (time <= _keys.front().time) return _keys.front().value;
    if (time >= _keys.back().time) return _keys.back().value;
    // The first key later than time. As time lies strictly between the first and the last key
    // here, next has a key before it.
    auto next = std::upper_bound(_keys.begin(), _keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
    float dt = k1.time - k0.time;
    float s = (time - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // Hermite weights for the two values and two tangents. Tangents are slopes per time unit while
    // s runs 0..1 over the segment, so they are scaled by dt. Linear(0, 0, 2, 4) at time 1: slope
    // 2, s 0.5, weights 0.5, 0.125, 0.5, -0.125, giving 0 + 0.5 + 2 - 0.5 = 2.
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

float AnimationCurve::EvaluateNormalized(float u) const {
    if (_keys.empty()) return 0;
    float t0 = _keys.front().time, t1 = _keys.back().time;
    return Evaluate(t0 + (t1 - t0) * u);
}

int AnimationCurve::AddKey(Keyframe key) {
    // Finds the first key not earlier than the new one, so an equal time can only be at this
    // position.
    auto at = std::lower_bound(_keys.begin(), _keys.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (at != _keys.end() && at->time == key.time) return -1;
    auto index = at - _keys.begin();
    _keys.insert(at, key);
    return static_cast<int>(index);
}

std::optional<AnimationCurve> AnimationCurve::FromJson(const nlohmann::json& json, std::string* error) {
    std::string reason;
    auto fail = [&](std::string why) -> std::optional<AnimationCurve> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (!json.is_object()) return fail("curve is not an object");
    auto keys = json.find("keys");
    if (keys == json.end() || !keys->is_array()) return fail("curve has no \"keys\" array");
    if (keys->empty()) return fail("curve has no keys");
    std::vector<Keyframe> out;
    out.reserve(keys->size());
    for (const auto& k : *keys) {
        if (!k.is_object()) return fail("key is not an object");
        Keyframe key;
        if (!ReadNumber(k, "time", true, key.time, reason) ||
            !ReadNumber(k, "value", true, key.value, reason) ||
            !ReadNumber(k, "inTangent", false, key.inTangent, reason) ||
            !ReadNumber(k, "outTangent", false, key.outTangent, reason))
            return fail(reason);
        // Stricter than the constructor: unsorted or repeated times are an error in an asset, not
        // something to repair silently.
        if (!out.empty() && key.time <= out.back().time) return fail("key times are not increasing");
        out.push_back(key);
    }
    return AnimationCurve(std::move(out));
}

nlohmann::json AnimationCurve::ToJson() const {
    nlohmann::json keys = nlohmann::json::array();
    for (const Keyframe& k : _keys)
        keys.push_back(
            {{"time", k.time}, {"value", k.value}, {"inTangent", k.inTangent}, {"outTangent", k.outTangent}});
    return {{"keys", std::move(keys)}};
}

std::optional<AnimationCurve> AnimationCurve::Load(std::string_view path) {
    auto settings = Resources::LoadSettings(path);
    if (!settings) return std::nullopt;  // LoadSettings logged the missing or malformed asset
    // Stands when the asset is no object or lacks the member; FromJson overwrites it with its own
    // reason.
    std::string reason = "no \"curve\" member";
    if (settings->is_object()) {
        if (auto it = settings->find("curve"); it != settings->end())
            if (auto curve = FromJson(*it, &reason)) return curve;
    }
    Log::Error("[AnimationCurve] " + std::string(path) + ": " + reason);
    return std::nullopt;
}

}  // namespace engine
