/*
 * Splits text into lines and scans each line with one PCRE2 pattern, one match per cell, then can
 * turn the rows into columns. The text is first made well-formed UTF-8, which the later matches
 * rely on to skip their own check. The compiled pattern is shared by all calls, while each call
 * has its own match data, so calls do not disturb each other. Row2Column copes with the empty last
 * cell that the scan leaves on rows.
 */
#include "framework/res/CsvUtil.h"

// Must come before pcre2.h: it makes the plain pcre2_ names stand for the 8-bit library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <stdexcept>

#include "framework/res/TextLines.h"
#include "framework/util/Log.h"
#include "framework/util/Utf8.h"

namespace quorin {
namespace {

// One cell: optional leading blanks, then a quoted value (doubled quotes allowed inside) or an
// unquoted one up to the next comma, then a comma or the line end. Both alternatives fill "val".
constexpr std::string_view CELL_PATTERN = R"re(\s*(?:"(?<val>[^"]*(""[^"]*)*)"\s*|(?<val>[^,]*))(?:,|$))re";

struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

std::string ErrorMessage(int code) {
    PCRE2_UCHAR buffer[256];
    // A negative result means the code is unknown or its message does not fit the buffer, so the
    // bare number is reported.
    if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0)
        return "pattern error " + std::to_string(code);
    return reinterpret_cast<const char*>(buffer);
}

const pcre2_code* CellPattern() {
    // Compiled on first use, under the language's guard for local statics; if it throws, the next
    // call tries again. PCRE2_DUPNAMES is required because two groups share the name "val".
    static const std::unique_ptr<pcre2_code, CodeDeleter> code = [] {
        int error = 0;
        PCRE2_SIZE offset = 0;
        pcre2_code* compiled =
            pcre2_compile(reinterpret_cast<PCRE2_SPTR>(CELL_PATTERN.data()), CELL_PATTERN.size(),
                          PCRE2_DUPNAMES | PCRE2_MULTILINE | PCRE2_UTF | PCRE2_UCP, &error, &offset, nullptr);
        if (!compiled) throw std::logic_error("[CsvUtil] cell pattern: " + ErrorMessage(error));
        return std::unique_ptr<pcre2_code, CodeDeleter>(compiled);
    }();
    return code.get();
}

// The value of "val" in the last match: whichever of its two groups took part.
std::string CellValue(const pcre2_code* code, pcre2_match_data* match, std::string_view line) {
    PCRE2_SPTR first = nullptr;
    PCRE2_SPTR last = nullptr;
    // The scan returns the size of one name table entry and sets first and last to the range for
    // "val". It is negative when the name is unknown, which the loop condition covers.
    int entrySize = pcre2_substring_nametable_scan(code, reinterpret_cast<PCRE2_SPTR>("val"), &first, &last);
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match);
    const std::uint32_t pairs = pcre2_get_ovector_count(match);
    for (PCRE2_SPTR entry = first; entrySize > 0 && entry <= last; entry += entrySize) {
        // An entry starts with its group number in two bytes, high byte first: 0 and 3 mean group
        // 3.
        const std::uint32_t group = (static_cast<std::uint32_t>(entry[0]) << 8) | entry[1];
        // The alternative that was not taken leaves its group unset; an empty cell is set, with
        // equal start and end offsets.
        if (group >= pairs || ovector[2 * group] == PCRE2_UNSET) continue;
        return std::string(line.substr(ovector[2 * group], ovector[2 * group + 1] - ovector[2 * group]));
    }
    return {};
}

}  // namespace

std::optional<TextTable> CsvUtil::LoadCsv(std::string_view csvText) {
    // The lines are views into text, so it has to outlive the loop below.
    const std::string text = Utf8::Sanitize(csvText);
    const std::vector<std::string_view> lines = detail::SplitLines(text);
    if (lines.empty()) return std::nullopt;

    const pcre2_code* code = CellPattern();
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> match(
        pcre2_match_data_create_from_pattern(code, nullptr));
    if (!match) throw std::bad_alloc();
    TextTable rows;
    for (std::string_view line : lines) {
        TextRow row;
        bool anyValue = false;
        const auto subject = reinterpret_cast<PCRE2_SPTR>(line.data());
        PCRE2_SIZE start = 0;
        // The end itself is a valid start: "a,b" gives "a" from 0, "b" from 2, then an empty cell
        // from 3.
        while (start <= line.size()) {
            // The text is well-formed UTF-8 and every start is a character boundary: checking the
            // line again on each cell would make long lines quadratic.
            int rc = pcre2_match(code, subject, line.size(), start, PCRE2_NO_UTF_CHECK, match.get(), nullptr);
            if (rc == PCRE2_ERROR_NOMATCH) break;
            // The cells already read from this line are dropped along with row.
            if (rc < 0) {
                Log::W("CsvUtil", "config parse error! " + ErrorMessage(rc));
                return rows;
            }
            row.push_back(CellValue(code, match.get(), line));
            anyValue = anyValue || !row.back().empty();
            const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match.get());
            // After an empty match the scan moves on by one character, as a global search does.
            if (ovector[1] == ovector[0]) {
                if (ovector[1] >= line.size()) break;
                start = ovector[1] + 1;
                // Skips UTF-8 continuation bytes (10xxxxxx), because a start inside a character
                // would break what PCRE2_NO_UTF_CHECK promises.
                while (start < line.size() && (static_cast<unsigned char>(line[start]) & 0xC0) == 0x80)
                    ++start;
            } else {
                start = ovector[1];
            }
        }
        if (anyValue) rows.push_back(std::move(row));
    }
    return rows;
}

TextTable CsvUtil::Row2Column(const TextTable& source) {
    if (source.empty()) throw std::invalid_argument("[CsvUtil] Row2Column: the table has no rows");
    std::size_t width = source.front().size();
    // Returning here also keeps width - 1 below from wrapping around.
    if (width == 0) return {};
    bool lastColumnUnused = true;
    // A row too short to reach the last column counts as not filling it. For {a, b, ""} and {c, d,
    // ""} the width drops from 3 to 2, and the result is {a, c} and {b, d}.
    for (const TextRow& row : source)
        if (row.size() >= width && !row[width - 1].empty()) {
            lastColumnUnused = false;
            break;
        }
    if (lastColumnUnused) --width;
    // Checked after the cut, so a row may lack the dropped column but no other. This keeps row[c]
    // below in range; cells beyond width are ignored.
    for (std::size_t r = 0; r < source.size(); ++r)
        if (source[r].size() < width)
            throw std::invalid_argument("[CsvUtil] Row2Column: row " + std::to_string(r) + " has " +
                                        std::to_string(source[r].size()) + " cells, " +
                                        std::to_string(width) + " columns are kept");
    TextTable columns(width);
    for (std::size_t c = 0; c < width; ++c) {
        columns[c].reserve(source.size());
        for (const TextRow& row : source)
            columns[c].push_back(row[c]);
    }
    return columns;
}

}  // namespace quorin
