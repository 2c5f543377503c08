#pragma once
// Sends one event to both the attribution and the social SDK, with "credit" shortened to "cr" and
// "cash" to "cs" in its name (case-sensitive). Until the social SDK is up, events are dropped, not
// queued. Main thread: the scratch maps are shared between calls.

#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace torqly {

class AnalyUtil {
public:
    using TextMap = std::map<std::string, std::string>;

    static void Log(const std::string& key);
    // A JSON object of any values, each sent as its text form; null sends no parameters.
    static void Log(const std::string& key, const nlohmann::json& event);
    static void Log(const std::string& key, const TextMap& event);

    // The event name as it goes out.
    static std::string EventName(const std::string& key);

private:
    static void Send(const std::string& key, const TextMap* event);
    static bool isEnable();
};

}  // namespace torqly
