#pragma once
// Base of the player records. A record is stored as one text under "PDI_" + its short class
// name, in SerializeUtil's scrambled form; the two fields here are bookkeeping and never stored.
// PlayerData owns the loaded records for the whole run.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/serialization/Serializable.h"

namespace engine {
class KeyValueStore;
}

namespace torqly {

class PlayerDataInfo : public Serializable {
public:
    static constexpr std::string_view KEY_PREFIX = "PDI_";
    // The storage key of a record class: KeyFor("CountInfo") is "PDI_CountInfo".
    static std::string KeyFor(std::string_view className) {
        return std::string(KEY_PREFIX) + std::string(className);
    }

    // Short class name, as stored in the object graph and in the key.
    std::string_view ClassName() const { return Class().Name(); }
    // Whether the periodic auto-save writes this record (otherwise only explicit saves and SaveAll).
    virtual bool isAutoSave() const = 0;
    // Repairs a loaded or new record; nothing in the base.
    virtual void CheckValue() {}

    const std::string& prefsKey() const { return _prefsKey; }
    const Text& lastSaveStr() const { return _lastSaveStr; }

    // Writes the record under its key in the persistent store, unless the stored text would equal
    // what this run last wrote. A failure is logged; the record and _lastSaveStr stay as they were,
    // so the next save tries again. Returns whether the store now holds this record's text.
    bool Save();

    // The stored record of class T, repaired by CheckValue; a fresh saved one when the key is
    // absent or its text cannot be read (the unreadable text is kept under a new KeyAside key).
    template <class T>
    static std::unique_ptr<T> Load() {
        auto record = std::make_unique<T>();
        const std::string key = KeyFor(T::StaticClass().Name());
        if (!TryLoad(key, *record)) return New<T>();
        record->_prefsKey = key;
        record->CheckValue();
        return record;
    }
    // A new record of class T: repaired and written at once.
    template <class T>
    static std::unique_ptr<T> New() {
        auto record = std::make_unique<T>();
        record->_prefsKey = KeyFor(T::StaticClass().Name());
        record->CheckValue();
        record->Save();
        return record;
    }
    // Where an unreadable stored text is kept before a fresh record replaces it: key + ".bad." + the
    // UTC time of the load ("20261223T134516Z"), "-2", "-3", ... added when that key is taken, so
    // every unreadable text ever met is kept.
    static std::string KeyAside(std::string_view key, std::string_view stamp) {
        return std::string(key) + ".bad." + std::string(stamp);
    }
    // A stored text that reads but cannot be used (a value out of range): logged as an unreadable
    // record is and kept under a KeyAside key; the caller then replaces the record.
    static void SetAside(const std::string& key, std::string_view reason);
    // The kept-aside copies of a key in the store, oldest first (older builds kept one as key + ".bad").
    static std::vector<std::string> AsideKeys(const engine::KeyValueStore& store, std::string_view key);

protected:
    PlayerDataInfo() = default;
    PlayerDataInfo(const PlayerDataInfo&) = default;
    PlayerDataInfo& operator=(const PlayerDataInfo&) = default;

    friend class PlayerData;
    // Reads the stored text of key into out. False when the key is absent or the text unreadable
    // (logged, and the text kept aside).
    static bool TryLoad(const std::string& key, PlayerDataInfo& out);
    bool DoSave(const std::string& key);

    std::string _prefsKey;  // "PDI_" + class name, set when loaded or made
    Text _lastSaveStr;      // the text the last save of this run wrote; null before
    // Where a save writes its text; it trades buffers with _lastSaveStr, so saves reuse both.
    std::string _saveText;
};

}  // namespace torqly
