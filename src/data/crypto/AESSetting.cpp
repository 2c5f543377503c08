/*
 * Loads the settings asset as JSON and copies three optional text members over the defaults. A
 * caller gets either a complete setting or nullopt, because one member of the wrong type rejects
 * the whole asset.
 */
#include "data/crypto/AESSetting.h"

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "engine/Resources.h"

namespace torqly {

std::optional<AESSetting> AESSetting::GetInstance() {
    // A fresh load on every call: a deployment may replace the asset while the game runs.
    engine::Resources::Unload(RESOURCE_PATH);
    std::optional<nlohmann::json> json = engine::Resources::LoadSettings(RESOURCE_PATH);
    if (!json) return std::nullopt;
    if (!json->is_object()) {
        engine::Log::Error("[AESSetting] " + std::string(RESOURCE_PATH) + " is not a JSON object");
        return std::nullopt;
    }
    AESSetting setting;
    for (auto [name, field] : {std::pair<const char*, std::string*>{"PREFIX", &setting.PREFIX},
                               {"KEY", &setting.KEY},
                               {"IV", &setting.IV}}) {
        // An absent member is skipped, not treated as an error: {"KEY": "k"} gives KEY "k", PREFIX
        // still at its default and IV empty.
        auto it = json->find(name);
        if (it == json->end()) continue;
        if (!it->is_string()) {
            engine::Log::Error("[AESSetting] " + std::string(RESOURCE_PATH) + ": " + name + " is not a text");
            return std::nullopt;
        }
        *field = it->get<std::string>();
    }
    return setting;
}

}  // namespace torqly
