#include "data/records/PlayerDataInfo.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <exception>

#include "core/Log.h"
#include "data/serialization/SerializeUtil.h"
#include "engine/Application.h"
#include "engine/store/KeyValueStore.h"

namespace torqly {
namespace {

// The game's store; opened on the data folder by whoever starts first (the app, a tool or a test).
engine::KeyValueStore& Store() {
    if (!engine::KeyValueStore::HasDefault())
        engine::KeyValueStore::OpenDefault(engine::Application::persistentDataPath().string());
    return engine::KeyValueStore::Default();
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
    return buf;
}

// Counts up from 2 until a key is unused: with the plain stamp and "-2" both taken, the result
// ends in "-3". An earlier copy is thus not overwritten.
std::string FreeAsideKey(const engine::KeyValueStore& store, const std::string& key) {
    const std::string stamp = UtcStamp();
    std::string aside = PlayerDataInfo::KeyAside(key, stamp);
    for (int n = 2; store.HasKey(aside); ++n)
        aside = PlayerDataInfo::KeyAside(key, stamp + "-" + std::to_string(n));
    return aside;
}

}  // namespace

std::vector<std::string> PlayerDataInfo::AsideKeys(const engine::KeyValueStore& store, std::string_view key) {
    const std::string legacy = std::string(key) + ".bad";
    std::vector<std::string> keys = store.Keys(legacy + ".");
    // By stamp, then by the number of the copy within one second ("...Z" before "...Z-2" before "...Z-10").
    auto order = [](const std::string& k) {
        // Splits "...Z-10" into "...Z" and 10, and gives a key without a number the value 1.
        // Comparing the numbers as text would put "-10" before "-2".
        auto dash = k.rfind('-');
        if (dash == std::string::npos || dash + 1 == k.size() || k.find('Z') > dash) return std::pair(k, 1ll);
        return std::pair(k.substr(0, dash), std::atoll(k.c_str() + dash + 1));
    };
    std::sort(keys.begin(), keys.end(),
              [&](const std::string& a, const std::string& b) { return order(a) < order(b); });
    // The copy without a stamp has nothing to sort by, so it is put in front once the others are
    // in order.
    if (store.HasKey(legacy)) keys.insert(keys.begin(), legacy);
    return keys;
}

bool PlayerDataInfo::TryLoad(const std::string& key, PlayerDataInfo& out) {
    engine::KeyValueStore& store = Store();
    if (!store.HasKey(key)) return false;
    const std::string text = store.GetString(key);
    try {
        if (!SerializeUtil::DeserializeInto(std::string_view(text), true, out))
            throw SerializeError("the stored graph holds no record");
        return true;
    } catch (const std::exception& e) {
        SetAside(key, e.what());
        return false;
    }
}

void PlayerDataInfo::SetAside(const std::string& key, std::string_view reason) {
    engine::Log::Error("[PlayerDataInfo] [Load] error: key:" + key + ", " + std::string(reason));
    engine::KeyValueStore& store = Store();
    // The fresh record that follows overwrites the key: keep what the player had, for support.
    if (store.HasKey(key)) store.SetString(FreeAsideKey(store, key), store.GetString(key));
}

bool PlayerDataInfo::Save() {
    return DoSave(_prefsKey);
}

bool PlayerDataInfo::DoSave(const std::string& key) {
    try {
        SerializeUtil::SerializeToString(*this, true, _saveText);
        if (_lastSaveStr && *_lastSaveStr == _saveText) return true;
        engine::KeyValueStore& store = Store();
        if (!store.IsOpen()) throw std::runtime_error("the store is not open: " + store.LastError());
        store.SetString(key, _saveText);
        if (!_lastSaveStr) _lastSaveStr.emplace();
        _lastSaveStr->swap(_saveText);
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error("[PlayerDataInfo] [Save] error: key:" + key + ", " + e.what());
        return false;
    }
}

}  // namespace torqly
