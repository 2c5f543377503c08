#pragma once
// The remote config manifest whose catalogue files are cached: version, lowest app version, and
// the floor and level file addresses in loading order. A new one has version 0 and no lists.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/serialization/Serializable.h"

namespace torqly {

class ResUpCfg final : public Serializable {
public:
    // Files a manifest may list per catalogue.
    static constexpr std::size_t MAX_FILES = 256;

    static const RecordClass& StaticClass();
    const RecordClass& Class() const override { return StaticClass(); }

    std::int64_t version = 0;          // catalogue version; 0 in an empty manifest
    std::int32_t min_app_version = 0;  // lowest app version code that may use these catalogues
    TextList url_floor;                // floor catalogue file addresses; absent, not empty, when new
    TextList url_level;                // level catalogue file addresses
    std::int32_t floor_load = 0;       // floor files loaded in this run; never stored
    std::int32_t level_load = 0;       // level files loaded in this run; never stored

    // The manifest text (a JSON object) read member by member: "version" and "min_app_version" integers
    // (absent: 0), "url_floor" and "url_level" required arrays of strings, other members ignored. Nothing,
    // with the reason in why, for a text that is not such a manifest.
    static std::optional<ResUpCfg> FromManifestText(const std::string& text, std::string& why);
    static bool IsNetworkUrl(std::string_view url);
    // A file address's name in the cache: the last path segment of an http or https address. Nothing when
    // that is no plain file name: empty, "." or "..", a separator, a control character, or a percent-escape
    // of one of them.
    static std::optional<std::string> CacheFileName(std::string_view url);
    // The cache names of the files, floors first; nothing (with the reason in why) without both lists, with
    // no file at all, a refused address, or two files that would share one name.
    std::optional<std::vector<std::string>> CacheFileNames(std::string& why) const;

    // Compares the stored fields (not the two load counters).
    bool operator==(const ResUpCfg& other) const;
};

}  // namespace torqly
