/*
 * Tests the reader of language files and the table it fills. InitLanguage reads
 * Language/<name>.txt under the resource root into records of a key, the byte 0x02 and a text,
 * separated by CR LF; Get and HasKey then query the result. The two kinds of failure differ: a
 * missing file leaves the old texts in place, while a broken record leaves the records read before
 * it. The table is static, so the fixture clears it on both sides of a test.
 */
#include "framework/res/MultiLanguageUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Log.h"
#include "engine/Resources.h"
#include "support/TempDir.h"

using engine::LogLevel;
using quorin::LanguageError;
using quorin::MultiLanguageUtil;

namespace {

// A resource root of its own holding the language files the test writes.
class MultiLanguageUtilTest : public ::testing::Test {
protected:
    MultiLanguageUtilTest() : _savedRoot(engine::Resources::Root()) {
        std::filesystem::create_directories(dir.path() / "Language");
        engine::Resources::SetRoot(dir.path());
        MultiLanguageUtil::Clear();
    }
    ~MultiLanguageUtilTest() override {
        MultiLanguageUtil::Clear();
        engine::Resources::SetRoot(_savedRoot);
    }
    void Write(const std::string& name, const std::string& bytes) {
        // Binary mode keeps the line ends exactly as written, which matters because CR LF is the
        // record separator.
        std::ofstream(dir.path() / "Language" / (name + ".txt"), std::ios::binary) << bytes;
    }
    static std::vector<std::int32_t> Keys() { return MultiLanguageUtil::Keys(); }

    testsupport::TempDir dir;
    engine::LogCapture log;

private:
    std::filesystem::path _savedRoot;
};

TEST_F(MultiLanguageUtilTest, ReadsRecordsAndReplacesTheTwoEscapes) {
    // The literals are split after \x02 because a hex escape swallows every hex digit that
    // follows: "\x02a" would be the single character 0x2A.
    Write("Test",
          "12\x02"
          "a\\tb\\nc\r\n"
          "\r\n"                          // empty record
          " +7 \x02seven\x02ignored\r\n"  // blanks and sign; a second separator ends the text
          "-3\x02\r\n"                    // empty text
          "5\x02tab\\\\t back\\slash");   // no final CR LF
    MultiLanguageUtil::InitLanguage("Test");
    EXPECT_EQ(MultiLanguageUtil::language(), "Test");
    // The two escapes are backslash-t, which becomes the wide space U+3000, and backslash-n, which
    // becomes a line feed.
    EXPECT_EQ(MultiLanguageUtil::Get(12), "a\u3000b\nc");
    EXPECT_EQ(MultiLanguageUtil::Get(7), "seven");
    EXPECT_TRUE(MultiLanguageUtil::HasKey(-3));
    EXPECT_EQ(MultiLanguageUtil::Get(-3), "");
    // A backslash cannot be escaped. The file holds two of them before the t: the second forms the
    // escape, the first stays, and the one before "slash" stays too.
    EXPECT_EQ(MultiLanguageUtil::Get(5), "tab\\\u3000 back\\slash");
    // Keys come in ascending order, not in file order.
    EXPECT_EQ(Keys(), (std::vector<std::int32_t>{-3, 5, 7, 12}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(MultiLanguageUtilTest, OnlyCrLfSeparatesRecords) {
    Write("Lf", "1\x02one\n2\x02two\r3\x02three\r\n");
    MultiLanguageUtil::InitLanguage("Lf");
    // A lone LF or CR does not end a record, so the whole file is one record and keys 2 and 3
    // never come into being.
    EXPECT_EQ(Keys(), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(MultiLanguageUtil::Get(1), "one\n2");  // the text ends at the next separator
}

TEST_F(MultiLanguageUtilTest, EmptyFileByteOrderMarkAndReplacingTheLanguage) {
    // The byte order mark has to be skipped, or it would be taken as part of the first key and
    // make it unreadable.
    Write("Full",
          "\xEF\xBB\xBF"
          "1\x02one\r\n2\x02two\r\n");
    Write("Empty", "");
    MultiLanguageUtil::InitLanguage("Full");
    EXPECT_EQ(Keys(), (std::vector<std::int32_t>{1, 2}));
    MultiLanguageUtil::InitLanguage("Empty");
    // An empty file is a valid language: it replaces the previous texts with none.
    EXPECT_TRUE(MultiLanguageUtil::Dictionary().empty());
    EXPECT_EQ(MultiLanguageUtil::language(), "Empty");
}

TEST_F(MultiLanguageUtilTest, MissingKeyWarnsAndGivesEmptyText) {
    Write("Test", "1\x02one\r\n");
    MultiLanguageUtil::InitLanguage("Test");
    EXPECT_EQ(MultiLanguageUtil::Get(99), "");
    EXPECT_FALSE(MultiLanguageUtil::HasKey(99));
    auto entries = log.Entries();
    // One entry for two queries: Get warns about a missing key, HasKey does not.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, LogLevel::Warning);
    EXPECT_EQ(entries[0].message, "Key not exits:99");
}

TEST_F(MultiLanguageUtilTest, BrokenRecordStopsTheReadAndKeepsWhatCameBefore) {
    struct Case {
        const char* what;
        std::string bad;
    };
    // Each entry spoils a record in its own way. 2147483648 is one more than a signed 32-bit
    // integer can hold, and the last one repeats key 1 from the records before it.
    const Case cases[] = {
        {"no separator", "3 three"},     {"not a number", "x3\x02three"},
        {"sign only", "-\x02three"},     {"two signs", "+-3\x02three"},
        {"inner blank", "3 4\x02three"}, {"beyond 32 bits", "2147483648\x02three"},
        {"key twice", "1\x02again"},
    };
    for (const Case& c : cases) {
        // The bad record stands third of four. Keys 1 and 2 are kept, and the sound record 4 after
        // it is not read.
        Write("Broken", "1\x02one\r\n2\x02two\r\n" + c.bad +
                            "\r\n4\x02"
                            "four\r\n");
        EXPECT_THROW(MultiLanguageUtil::InitLanguage("Broken"), LanguageError) << c.what;
        EXPECT_EQ(Keys(), (std::vector<std::int32_t>{1, 2})) << c.what;
    }
    // Both ends of the 32-bit range are still accepted.
    Write("Edge", "2147483647\x02max\r\n-2147483648\x02min\r\n");
    MultiLanguageUtil::InitLanguage("Edge");
    EXPECT_EQ(MultiLanguageUtil::Get(INT32_MIN), "min");
}

TEST_F(MultiLanguageUtilTest, MissingFileRaisesAndLeavesTheTextsAsTheyWere) {
    Write("Test", "1\x02one\r\n");
    MultiLanguageUtil::InitLanguage("Test");
    EXPECT_THROW(MultiLanguageUtil::InitLanguage("Klingon"), LanguageError);
    // The language name has already changed when the read fails, so after the exception it no
    // longer matches the texts still held.
    EXPECT_EQ(MultiLanguageUtil::language(), "Klingon");
    EXPECT_EQ(MultiLanguageUtil::Get(1), "one");
    EXPECT_TRUE(log.Contains("Language/Klingon"));
}

TEST_F(MultiLanguageUtilTest, TheFileIsReadAgainOnEveryInit) {
    Write("Test", "1\x02old\r\n");
    MultiLanguageUtil::InitLanguage("Test");
    // The same name with new content: a second InitLanguage must not take the name as a sign that
    // nothing changed.
    Write("Test", "1\x02new\r\n");
    MultiLanguageUtil::InitLanguage("Test");
    EXPECT_EQ(MultiLanguageUtil::Get(1), "new");
}

TEST_F(MultiLanguageUtilTest, InvalidUtf8BecomesReplacementCharacters) {
    // Split again because b is a hex digit and would join the \xff escape. The one ill-formed byte
    // becomes one U+FFFD.
    Write("Test",
          "1\x02"
          "a\xff"
          "b\r\n");
    MultiLanguageUtil::InitLanguage("Test");
    EXPECT_EQ(MultiLanguageUtil::Get(1), "a\uFFFDb");
}

// The shipped default language.
TEST(MultiLanguageAssetTest, EnglishLoadsFromTheResourceRoot) {
    // Without a fixture this reads from whatever root is set, so it relies on the other tests
    // putting theirs back.
    MultiLanguageUtil::InitLanguage("English");
    EXPECT_EQ(MultiLanguageUtil::Get(1), "AD is not ready!");
    EXPECT_EQ(MultiLanguageUtil::Get(41), "Watch an ad to clear the holes\nand keep playing");
    // A loose lower bound, so that adding texts does not break the test.
    EXPECT_GT(MultiLanguageUtil::Dictionary().size(), 20u);
    // No fixture cleans up here, so the static table is emptied by hand.
    MultiLanguageUtil::Clear();
}

}  // namespace
