/*
 * Captures what quorin::Log writes and compares the level and text of each entry, first for the
 * tagged forms and then for the error form that takes a context node.
 */
#include "framework/util/Log.h"

#include <gtest/gtest.h>

#include "core/Log.h"
#include "engine/Node.h"
#include "support/EngineFixture.h"

using engine::LogLevel;

namespace {

TEST(QuorinLogTest, TagsLinesAndWritesThemAtTheirLevel) {
    engine::LogCapture log;
    // GetMessage only builds the text. It adds no entry, which is why five are expected below.
    EXPECT_EQ(quorin::Log::GetMessage("CsvUtil", "bad row 3"), "<color=yellow>[CsvUtil]</color> bad row 3");
    quorin::Log::V("T", "v");
    quorin::Log::D("T", "d");
    quorin::Log::I("T", "i");
    quorin::Log::W("T", "w");
    quorin::Log::E("T", "e");
    auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 5u);
    const LogLevel levels[] = {LogLevel::Info, LogLevel::Info, LogLevel::Info, LogLevel::Warning,
                               LogLevel::Error};
    const char* texts[] = {"v", "d", "i", "w", "e"};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].level, levels[i]);
        EXPECT_EQ(entries[i].message, "<color=yellow>[T]</color> " + std::string(texts[i]));
    }
}

class QuorinLogContextTest : public testsupport::EngineFixture {};

TEST_F(QuorinLogContextTest, SecondErrorFormKeepsTheMessageAndNamesTheContext) {
    engine::Node* panel = engine::Node::Create("Panel", engine::Node::Create("Canvas"));
    // This form adds no tag. A null context leaves the message as it is, while a node appends its
    // path from the root, here Canvas/Panel.
    quorin::Log::E("plain failure", nullptr);
    quorin::Log::E("failure here", panel);
    auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].level, LogLevel::Error);
    EXPECT_EQ(entries[0].message, "plain failure");
    EXPECT_EQ(entries[1].message, "failure here (context: Canvas/Panel)");
}

}  // namespace
