#pragma once
// The remote config manifest whose catalogue files are cached: version, lowest app version, and
// the floor and level file addresses in loading order. A new one has version 0 and no lists.

#include <cstdint>

#include "data/serialization/Serializable.h"

namespace torqly {

class ResUpCfg final : public Serializable {
public:
    static const RecordClass& StaticClass();
    const RecordClass& Class() const override { return StaticClass(); }

    std::int64_t version = 0;          // catalogue version; 0 in an empty manifest
    std::int32_t min_app_version = 0;  // lowest app version code that may use these catalogues
    TextList url_floor;                // floor catalogue file addresses; absent, not empty, when new
    TextList url_level;                // level catalogue file addresses
    std::int32_t floor_load = 0;       // floor files loaded in this run; never stored
    std::int32_t level_load = 0;       // level files loaded in this run; never stored

    // Compares the stored fields (not the two load counters).
    bool operator==(const ResUpCfg& other) const;
};

}  // namespace torqly
