#include "data/records/PlayerDataInfo.h"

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

}  // namespace

bool PlayerDataInfo::TryLoad(const std::string& key, PlayerDataInfo& out) {
    engine::KeyValueStore& store = Store();
    if (!store.HasKey(key)) return false;
    const std::string text = store.GetString(key);
    try {
        if (!SerializeUtil::DeserializeInto(std::string_view(text), true, out))
            throw SerializeError("the stored graph holds no record");
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error("[PlayerDataInfo] [Load] error: key:" + key + ", " + e.what());
        // The fresh record that follows overwrites the key: keep what the player had, for support.
        store.SetString(KeyAside(key), text);
        return false;
    }
}

bool PlayerDataInfo::Save() {
    return DoSave(_prefsKey);
}

bool PlayerDataInfo::DoSave(const std::string& key) {
    try {
        std::string text = SerializeUtil::SerializeToString(*this, true);
        if (_lastSaveStr && *_lastSaveStr == text) return true;
        engine::KeyValueStore& store = Store();
        if (!store.IsOpen()) throw std::runtime_error("the store is not open: " + store.LastError());
        store.SetString(key, text);
        _lastSaveStr = std::move(text);
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error("[PlayerDataInfo] [Save] error: key:" + key + ", " + e.what());
        return false;
    }
}

}  // namespace torqly
