#include "framework/res/CsvUtil.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using quorin::CsvUtil;
using quorin::TextTable;

TEST(CsvUtilTest, ReadsCellsAsMatched) {
    struct Case {
        std::string text;
        TextTable rows;
    };
    const Case cases[] = {
        {"a,b\r\n\r\nc,d\r\n", {{"a", "b", ""}, {"c", "d", ""}}},
        {"\"x, y\",z", {{"x, y", "z", ""}}},
        {"\"say \"\"hi\"\"\",b", {{"say \"\"hi\"\"", "b", ""}}},  // doubled quotes stay doubled
        {"  a ,\t b", {{"a ", "b", ""}}},                         // leading blanks go, trailing stay
        {" \"q\"  ,x", {{"q", "x", ""}}},                         // blanks around a quoted cell go
        {"a,,b", {{"a", "", "b", ""}}},
        {",,,\nx\r,\ry", {{"x", ""}, {"y", ""}}},                       // rows of empty cells vanish
        {"\"open,b", {{"\"open", "b", ""}}},                            // an unclosed quote is text
        {"\"x\"y,z", {{"\"x\"y", "z", ""}}},                            // so is text after a closing quote
        {"\xff,\xe4\xb8\xad", {{"\xef\xbf\xbd", "\xe4\xb8\xad", ""}}},  // ill-formed UTF-8 reads as U+FFFD
        {"a, ", {{"a", "", ""}}},
    };
    for (const Case& c : cases) {
        auto rows = CsvUtil::LoadCsv(c.text);
        ASSERT_TRUE(rows) << c.text;
        EXPECT_EQ(*rows, c.rows) << c.text;
    }
    for (const char* empty : {"", "\r\n", "\n\r\n\r"})
        EXPECT_FALSE(CsvUtil::LoadCsv(empty)) << "'" << empty << "'";
    // Lines that all vanish still give a table, an empty one.
    ASSERT_TRUE(CsvUtil::LoadCsv(",,\r\n,"));
    EXPECT_TRUE(CsvUtil::LoadCsv(",,\r\n,")->empty());
}

TEST(CsvUtilTest, RowsBecomeColumnsWithoutTheTrailingEmptyOne) {
    EXPECT_EQ(CsvUtil::Row2Column(*CsvUtil::LoadCsv("a,b\r\n\r\nc,d\r\n")),
              (TextTable{{"a", "c"}, {"b", "d"}}));
    // A last column that some row fills stays.
    EXPECT_EQ(CsvUtil::Row2Column({{"a", "b"}, {"c", ""}}), (TextTable{{"a", "c"}, {"b", ""}}));
    // Rows shorter than the first one count as not filling the last column.
    EXPECT_EQ(CsvUtil::Row2Column({{"a", "b", ""}, {"c", "d"}}), (TextTable{{"a", "c"}, {"b", "d"}}));
    EXPECT_TRUE(CsvUtil::Row2Column({{}}).empty());
}

TEST(CsvUtilTest, TablesTooShortForTheKeptColumnsAreRefused) {
    EXPECT_THROW(CsvUtil::Row2Column({}), std::invalid_argument);
    EXPECT_THROW(CsvUtil::Row2Column({{"a", "b", "x"}, {"c"}}), std::invalid_argument);
    EXPECT_THROW(CsvUtil::Row2Column({{"a", "b", ""}, {"c"}}), std::invalid_argument);
}

}  // namespace
