// Feeds arbitrary text to the JSON-lines reader. Every line it keeps must be one whole JSON value
// without a line end, and kept, set-aside and torn lines together must be the text's non-empty
// lines in order: nothing is lost and nothing is made up.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/JsonLines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::JsonLines::Split split = platform::JsonLines::SplitText(text);
    for (const std::string& line : split.good) {
        if (line.empty() || line.find_first_of(std::string_view("\n\0", 2)) != std::string::npos)
            __builtin_trap();
        if (nlohmann::json::parse(line, nullptr, false).is_discarded()) __builtin_trap();
    }
    if (split.torn.find('\n') != std::string::npos) __builtin_trap();
    // Rebuild the non-empty lines: good and bad ones interleave in the text, so walk it again.
    std::size_t good = 0, bad = 0;
    std::string_view rest = text;
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        if (end == std::string_view::npos) {
            if (rest != split.torn) __builtin_trap();
            break;
        }
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        if (line.empty()) continue;
        if (good < split.good.size() && line == split.good[good])
            ++good;
        else if (bad < split.bad.size() && line == split.bad[bad])
            ++bad;
        else
            __builtin_trap();
    }
    if (good != split.good.size() || bad != split.bad.size()) __builtin_trap();
    return 0;
}
