#pragma once
// The line splitting the text-table parsers share: pieces between CR and LF characters, empty
// pieces dropped.

#include <string_view>
#include <vector>

namespace quorin::detail {

inline std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
        if (i > start) lines.push_back(text.substr(start, i - start));
        start = i + 1;
    }
    return lines;
}

}  // namespace quorin::detail
