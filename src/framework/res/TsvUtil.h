#pragma once
// Tab-separated text to rows of cells. Stateless; any thread.

#include <optional>
#include <string_view>

#include "framework/res/CsvUtil.h"

namespace quorin {

class TsvUtil {
public:
    // Lines end at every CR or LF and blank lines are skipped; each remaining line is one row, split
    // at every tab with empty cells kept. Nothing when no line remains. Ill-formed UTF-8 is read as
    // U+FFFD.
    static std::optional<TextTable> LoadTsv(std::string_view csvText);
};

}  // namespace quorin
