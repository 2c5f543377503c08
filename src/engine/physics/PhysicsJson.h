/*
 * Reads optional JSON values into existing variables: a missing key or a value of the wrong type
 * leaves the target as it was, so a default set beforehand survives.
 */
#pragma once
// Private to the physics module: template property helpers.

#include <nlohmann/json.hpp>

#include <string_view>

#include "core/Math.h"

namespace engine::physicsjson {

// Accepts just a two-element array of numbers, such as [3, 4.5]; otherwise returns false with out
// untouched.
inline bool ReadVector(const nlohmann::json& p, std::string_view key, Vector2& out) {
    auto it = p.find(key);
    if (it == p.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return false;
    out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    return true;
}

inline nlohmann::json WriteVector(Vector2 v) {
    return nlohmann::json::array({v.x, v.y});
}

template <class T>
void ReadNumber(const nlohmann::json& p, std::string_view key, T& out) {
    if (auto it = p.find(key); it != p.end() && it->is_number()) out = it->get<T>();
}

inline void ReadBool(const nlohmann::json& p, std::string_view key, bool& out) {
    if (auto it = p.find(key); it != p.end() && it->is_boolean()) out = it->get<bool>();
}

}  // namespace engine::physicsjson
