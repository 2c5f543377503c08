// Feeds arbitrary text to the CSV reader and its rows to Row2Column. Anything but a table that
// keeps the reader's promises, or a clean invalid_argument from Row2Column, is a finding.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "framework/res/CsvUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto rows = quorin::CsvUtil::LoadCsv(text);
    if (!rows) return 0;
    for (const quorin::TextRow& row : *rows) {
        // Every kept row has a value and ends with the empty rest of its line.
        bool anyValue = false;
        for (const std::string& cell : row) {
            if (cell.find_first_of("\r\n") != std::string::npos) __builtin_trap();
            anyValue = anyValue || !cell.empty();
        }
        if (!anyValue || !row.back().empty()) __builtin_trap();
    }
    if (rows->empty()) return 0;
    try {
        quorin::TextTable columns = quorin::CsvUtil::Row2Column(*rows);
        for (const quorin::TextRow& column : columns)
            if (column.size() != rows->size()) __builtin_trap();
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
