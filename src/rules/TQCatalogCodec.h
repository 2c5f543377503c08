#pragma once
// The catalogue file format both ways: Base64 (standard, padded) of a gzip stream of a UTF-8 JSON
// array of records. Members are read by field name; unknown members are ignored; a missing (or
// null) number or flag keeps 0 or false; the lists "glasses" and "floors" are required.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "rules/TQ_Floor.h"
#include "rules/TQ_Level.h"

namespace torqly {

// A catalogue text or file that cannot be read; the message says which layer failed and where.
class CatalogError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TQCatalogCodec {
public:
    // Base64 → gunzip → UTF-8 JSON text of at most MAX_JSON_BYTES (CatalogError beyond).
    static std::string DecodeToJsonText(std::string_view text);
    // JSON text → gzip → Base64 (deterministic: the gzip header carries no name and no time).
    static std::string EncodeJsonText(std::string_view json);

    static std::vector<TQ_Floor> ReadFloors(std::string_view text);
    static std::vector<TQ_Level> ReadLevels(std::string_view text);
    static std::vector<TQ_Floor> FloorsFromJson(const nlohmann::json& array);
    static std::vector<TQ_Level> LevelsFromJson(const nlohmann::json& array);
    static nlohmann::json ToJson(const std::vector<TQ_Floor>& floors);
    static nlohmann::json ToJson(const std::vector<TQ_Level>& levels);

    // The file behind a resource path under a root: the exact name, else the one file in its folder
    // whose name without extension matches.
    static std::optional<std::filesystem::path> FindResource(const std::filesystem::path& root,
                                                             std::string_view resourcePath);
    // The whole file behind a resource path; raises CatalogError when it is missing, unreadable, not a
    // regular file or longer than maxBytes.
    static std::string ReadResourceText(const std::filesystem::path& root, std::string_view resourcePath,
                                        std::size_t maxBytes = MAX_FILE_BYTES);
    // A whole regular file of at most maxBytes; CatalogError naming the file otherwise.
    static std::string ReadFileBounded(const std::filesystem::path& file,
                                       std::size_t maxBytes = MAX_FILE_BYTES);
    // JSON text to a value, refusing nesting deeper than maxDepth (CatalogError), so nothing that
    // walks the value later recurses without bound, and any byte after the value (a NUL included).
    static nlohmann::json ParseJsonBounded(std::string_view text, std::size_t maxDepth = MAX_JSON_DEPTH);

    // A catalogue file is a few hundred kilobytes; its JSON nests five levels.
    static constexpr std::size_t MAX_FILE_BYTES = std::size_t{64} << 20;
    static constexpr std::size_t MAX_JSON_DEPTH = 64;
    // Inflated JSON: room for the most records a set may hold (TQConfig::MAX_LEVELS levels); a
    // small file that inflates past it is a bomb, whose parse would take many times its size.
    static constexpr std::size_t MAX_JSON_BYTES = std::size_t{32} << 20;
};

}  // namespace torqly
