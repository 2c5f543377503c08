/*
 * Turns tab-separated text into rows of owned cells by cleaning the text, splitting it into lines
 * and cutting each line at its tabs.
 */
#include "framework/res/TsvUtil.h"

#include "framework/res/TextLines.h"
#include "framework/util/Utf8.h"

namespace quorin {

std::optional<TextTable> TsvUtil::LoadTsv(std::string_view csvText) {
    const std::string text = Utf8::Sanitize(csvText);
    const std::vector<std::string_view> lines = detail::SplitLines(text);
    if (lines.empty()) return std::nullopt;
    TextTable rows;
    rows.reserve(lines.size());
    for (std::string_view line : lines) {
        TextRow& row = rows.emplace_back();
        std::size_t start = 0;
        for (std::size_t tab = line.find('\t'); tab != std::string_view::npos; tab = line.find('\t', start)) {
            row.emplace_back(line.substr(start, tab - start));
            start = tab + 1;
        }
        // The rest after the last tab is a cell too: "a", tab, tab gives "a" and two empty cells,
        // and a line without tabs gives one cell.
        row.emplace_back(line.substr(start));
    }
    return rows;
}

}  // namespace quorin
