/*
 * Decodes record files with the installed reader and caches each list under a key built from the
 * class name. Load checks a whole list before storing it and only logs a failure; the exception
 * comes from Find, when the key is absent. Find shares the cached list itself, so unloading also
 * reaches the views still held. SetReader has to run before the first load.
 */
#include "framework/res/ConfigHelper.h"

#include <exception>
#include <map>
#include <optional>

#include "core/Log.h"
#include "engine/Resources.h"

namespace quorin {
namespace {

struct ConfigState {
    ConfigHelper::Reader reader;
    std::map<std::string, std::shared_ptr<ConfigHelper::Records>, std::less<>> configDic;
};

ConfigState& State() {
    static ConfigState state;
    return state;
}

// Resets the slots but keeps the list's length, so a view held elsewhere keeps its size() and
// reads nullptr.
void Empty(ConfigHelper::Records& records) {
    for (auto& record : records)
        record.reset();
}

}  // namespace

void ConfigHelper::SetReader(Reader reader) {
    State().reader = std::move(reader);
}

std::string ConfigHelper::TypeKey(std::string_view fullName, std::string_view variant) {
    std::string key;
    for (std::size_t i = 0; i < fullName.size(); ++i) {
        if (fullName.substr(i, 2) == "::") {
            key += '.';
            // Steps over the second colon: "torqly::ItemBean" becomes "torqly.ItemBean".
            ++i;
        } else {
            key += fullName[i];
        }
    }
    if (variant.empty()) return key;
    const std::string replacement = std::string(variant) + "Bean";
    // The search resumes after the inserted text, which itself ends in "Bean"; starting again at
    // the same place would never finish. With variant "Hard", "torqly.ItemBean" becomes
    // "torqly.ItemHardBean".
    for (std::size_t at = key.find("Bean"); at != std::string::npos;
         at = key.find("Bean", at + replacement.size()))
        key.replace(at, 4, replacement);
    return key;
}

void ConfigHelper::Load(const std::string& key, const BeanFactory& make,
                        const std::function<bool(const IConfigBean&)>& isRecord) {
    auto& dic = State().configDic;
    // A failed load stores nothing, so the next call for that key tries the file again.
    if (dic.contains(key)) return;
    try {
        const std::string path = std::string(_configPath) + key;
        std::optional<std::string> bytes = engine::Resources::TryLoadText(path);
        // bytes owns its text, so the resource can go before decoding, whether or not the load
        // succeeded.
        engine::Resources::Unload(path);
        if (!bytes) throw std::runtime_error("no file " + path);
        if (!State().reader) throw std::runtime_error("no reader for configuration files is set");
        Records records = State().reader(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), make);
        // Null records pass, but one record of another class rejects the whole list. A view's cast
        // to T therefore gives nullptr only for an empty slot.
        for (std::size_t i = 0; i < records.size(); ++i)
            if (records[i] && !isRecord(*records[i]))
                throw std::runtime_error("record " + std::to_string(i) + " is of another class");
        dic.emplace(key, std::make_shared<Records>(std::move(records)));
    } catch (const std::exception& e) {
        engine::Log::Error("[ConfigHelper] LoadConfig<" + key + ">, " + e.what());
    }
}

std::shared_ptr<const ConfigHelper::Records> ConfigHelper::Find(const std::string& key) {
    auto& dic = State().configDic;
    auto it = dic.find(key);
    if (it == dic.end()) throw ConfigError("[ConfigHelper] no records loaded for " + key);
    return it->second;
}

void ConfigHelper::Unload(const std::string& key) {
    auto& dic = State().configDic;
    auto it = dic.find(key);
    if (it == dic.end()) return;
    // Emptied before the erase, because views may keep the list alive after the cache lets go of
    // it.
    Empty(*it->second);
    dic.erase(it);
}

void ConfigHelper::UnloadAllConfig() {
    auto& dic = State().configDic;
    for (auto& [key, records] : dic)
        Empty(*records);
    dic.clear();
}

void ConfigHelper::LogIndexError(const std::string& shortName, int index, std::size_t count) {
    engine::Log::Error("[ConfigHelper] GetConfig<" + shortName + ">, index:" + std::to_string(index) +
                       ", maxCount:" + std::to_string(count));
}

void ConfigHelper::ResetForTests() {
    // Unlike unloading, this does not empty the lists, so views taken earlier keep their records.
    State().configDic.clear();
}

}  // namespace quorin
