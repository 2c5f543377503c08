#pragma once
// Forwards events and user properties to the product-analytics SDK, unchanged (no prefix), on
// its default instance. The game's events go through here. Main thread.
//
// Properties are a JSON object of texts, numbers and booleans (include <nlohmann/json.hpp> to
// build one: PALog::Track("game_start", {{"mission", 7}, {"mode", 2}})).

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace torqly {

class PALog {
public:
    // An SDK is there to take events; without one Track drops them, so callers may skip building
    // their properties.
    static bool IsTracking();
    static void Track(const std::string& eventName);
    static void Track(const std::string& eventName, const nlohmann::json& properties);
    static void UserSet(const nlohmann::json& properties);
    static void UserSetOnce(const nlohmann::json& properties);
};

}  // namespace torqly
