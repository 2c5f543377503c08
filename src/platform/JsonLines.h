#pragma once
// Files of one JSON value per line, as the desktop services keep their records. Appends create
// the folder; a rewrite goes through a temporary file and a rename, so a crash leaves the old or
// the new content, never half of one.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform {

class JsonLines {
public:
    // False (with a logged error) when the line could not be written.
    static bool Append(const std::filesystem::path& file, const nlohmann::json& value);
    // The lines of the file as text, empty lines skipped; nothing for a missing file.
    static std::vector<std::string> ReadLines(const std::filesystem::path& file);
    static bool Rewrite(const std::filesystem::path& file, const std::vector<std::string>& lines);
    // Milliseconds since the Unix epoch, for the "time" of a record.
    static long long NowMillis();
};

}  // namespace platform
