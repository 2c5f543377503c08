#pragma once
// Comma-separated text to rows of cells, and rows to columns. Stateless; any thread.
//
// Cells are read as matched: blanks before a cell are dropped, blanks after an unquoted cell stay,
// the quotes around a quoted cell are dropped and doubled quotes inside it stay doubled. Every row
// ends with one extra empty cell (the empty rest of the line), which Row2Column drops.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

using TextRow = std::vector<std::string>;
using TextTable = std::vector<TextRow>;

class CsvUtil {
public:
    // Lines end at every CR or LF; blank lines and rows whose cells are all empty are skipped.
    // Nothing when no line remains. Ill-formed UTF-8 is read as U+FFFD. When the pattern engine
    // gives up on a line, the warning "config parse error! ..." is logged and the rows before it
    // are returned.
    static std::optional<TextTable> LoadCsv(std::string_view csvText);
    // The columns of a table given as rows, top to bottom. The last column (of the first row's
    // width) is dropped when no row fills it. Throws std::invalid_argument for a table without rows
    // or with a row shorter than the kept columns.
    static TextTable Row2Column(const TextTable& source);
};

}  // namespace quorin
