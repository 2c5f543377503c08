#pragma once
// Base of the four player records. A record is stored as one text under "PDI_" + its short class
// name, in SerializeUtil's scrambled form; the two fields here are bookkeeping and never stored.
// PlayerData owns the loaded records for the whole run.

#include <string>
#include <string_view>

#include "data/Serializable.h"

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

protected:
    PlayerDataInfo() = default;
    PlayerDataInfo(const PlayerDataInfo&) = default;
    PlayerDataInfo& operator=(const PlayerDataInfo&) = default;

    friend class PlayerData;
    std::string _prefsKey;  // "PDI_" + class name, set when loaded or made
    Text _lastSaveStr;      // the text the last save of this run wrote; null before
};

}  // namespace torqly
