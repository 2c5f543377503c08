/*
 * Parses short tab-separated texts with TsvUtil::LoadTsv and compares the rows cell by cell, while
 * texts made of nothing but line ends must give a false result.
 */
#include "framework/res/TsvUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using quorin::TextTable;
using quorin::TsvUtil;

TEST(TsvUtilTest, SplitsAtEveryTabKeepingEmptyCells) {
    struct Case {
        std::string text;
        TextTable rows;
    };
    // The blank line in the first text adds no row, while two lone tabs still make one row of
    // three empty cells.
    const Case cases[] = {
        {"a\tb\r\n\r\nc", {{"a", "b"}, {"c"}}},
        {"\t\t", {{"", "", ""}}},
        {"a\t\n\tb\rc d, \"e\"", {{"a", ""}, {"", "b"}, {"c d, \"e\""}}},
        {"x\xff", {{"x\xef\xbf\xbd"}}},
    };
    for (const Case& c : cases) {
        auto rows = TsvUtil::LoadTsv(c.text);
        ASSERT_TRUE(rows) << c.text;
        EXPECT_EQ(*rows, c.rows) << c.text;
    }
    for (const char* empty : {"", "\r\n", "\n\n"})
        EXPECT_FALSE(TsvUtil::LoadTsv(empty));
}

}  // namespace
