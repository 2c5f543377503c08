#pragma once
// Files of one JSON value per line, as the desktop services keep their records. A failed or torn
// write never spoils what follows: an append that fails is cut back off, an append after a torn
// last line (a kill mid-write) cuts that line off first, and reading sets aside every line that is
// not one whole JSON value in "<file>.bad" (once: they leave the file), so none is ever sent. A
// rewrite goes through StateFile: the old or the new content, never half of one.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform {

class JsonLines {
public:
    // A file's text taken apart: the whole JSON lines, the other whole lines, and a last line
    // without its line end ("torn"). Empty lines are in none of them.
    struct Split {
        std::vector<std::string> good;
        std::vector<std::string> bad;
        std::string torn;
    };
    static Split SplitText(std::string_view text);

    // False (with a logged error) when the line could not be written; the file is as before then.
    static bool Append(const std::filesystem::path& file, const nlohmann::json& value);
    // The good lines of the file; nothing for a missing file. Moves bad and torn lines to
    // "<file>.bad" first.
    static std::vector<std::string> ReadLines(const std::filesystem::path& file);
    static bool Rewrite(const std::filesystem::path& file, const std::vector<std::string>& lines);
    // Milliseconds since the Unix epoch, for the "time" of a record.
    static long long NowMillis();
};

}  // namespace platform
