// Feeds arbitrary text to the TSV reader: every row must be one line split at its tabs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/res/TsvUtil.h"
#include "framework/util/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto rows = quorin::TsvUtil::LoadTsv(text);
    if (!rows) return 0;
    // Joined back with tabs and line feeds, the rows are the text without blank lines.
    std::string joined;
    for (const quorin::TextRow& row : *rows) {
        if (row.empty()) __builtin_trap();
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (row[i].find_first_of("\t\r\n") != std::string::npos) __builtin_trap();
            joined += row[i];
            joined += i + 1 < row.size() ? '\t' : '\n';
        }
    }
    std::string expected;
    for (char c : quorin::Utf8::Sanitize(text)) {
        bool lineEnd = c == '\r' || c == '\n';
        if (lineEnd && (expected.empty() || expected.back() == '\n')) continue;
        expected += lineEnd ? '\n' : c;
    }
    if (!expected.empty() && expected.back() != '\n') expected += '\n';
    if (joined != expected) __builtin_trap();
    return 0;
}
