/*
 * Tests the loading of config records by class: the class name, with an optional variant worked
 * into it, selects a file under Config/Bean, a reader turns its bytes into records, and the helper
 * caches them until they are unloaded. The fixture installs a plain-text reader and a temporary
 * resource root, and counts reader calls so that cache hits and reloads become visible. Reader and
 * root are global, so both are reset when a test ends.
 */
#include "framework/res/ConfigHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/Resources.h"
#include "framework/FrameworkFixture.h"
#include "support/TempDir.h"

namespace cfgtest {

// The namespace matters: it is part of the type name and so of the file name, "cfgtest.ItemBean".
class ItemBean : public quorin::IConfigBean {
public:
    std::string name;
    int hp = 0;
};

// Has a file, but one filled with item records, to provoke the class check.
class OtherBean : public quorin::IConfigBean {};

// Never gets a file.
class MissingBean : public quorin::IConfigBean {};

}  // namespace cfgtest

namespace {

using cfgtest::ItemBean;
using quorin::ConfigHelper;

// Files of this test hold one "name hp" item record per line; "!" makes the reader give up.
ConfigHelper::Records ReadLines(std::span<const std::uint8_t> bytes, const ConfigHelper::BeanFactory& make) {
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    ConfigHelper::Records records;
    std::string name;
    int hp = 0;
    // Ends at the first line that is not a word and an integer. The "!" therefore needs a number
    // after it, as in "! 2", or the loop would stop quietly before the check.
    while (in >> name >> hp) {
        if (name == "!") throw std::runtime_error("unreadable record");
        // Like a file written for another class, these always hold item records.
        std::shared_ptr<quorin::IConfigBean> record = make();
        // The factory builds the class that was asked for. When that is OtherBean it is replaced
        // by an ItemBean, which keeps the cast below valid and gives the helper a record of the
        // wrong class.
        if (!dynamic_cast<ItemBean*>(record.get())) record = std::make_shared<ItemBean>();
        auto& item = static_cast<ItemBean&>(*record);
        item.name = name;
        item.hp = hp;
        records.push_back(record);
    }
    return records;
}

class ConfigHelperTest : public frameworktest::FrameworkFixture {
protected:
    ConfigHelperTest() : _oldRoot(engine::Resources::Root()) {
        engine::Resources::SetRoot(_dir.path());
        ConfigHelper::SetReader(
            [this](std::span<const std::uint8_t> bytes, const ConfigHelper::BeanFactory& make) {
                // Counted before parsing, so reads that throw count too.
                ++reads;
                return ReadLines(bytes, make);
            });
        Write("cfgtest.ItemBean", "sword 3\nshield 5\nbow 2\n");
        Write("cfgtest.ItemHardBean", "axe 9\n");
    }
    ~ConfigHelperTest() override {
        // The reader captures this fixture, so it must be removed before the fixture is gone.
        ConfigHelper::SetReader(nullptr);
        // The temporary directory is a member and outlives this body, so the root never points at
        // a deleted directory.
        engine::Resources::SetRoot(_oldRoot);
    }
    void Write(const std::string& key, const std::string& text) {
        std::filesystem::create_directories(_dir.path() / "Config/Bean");
        // Replaces a file of the same name. The temporary stream closes at the end of the
        // statement, so the content is on disk when Write returns.
        std::ofstream(_dir.path() / "Config/Bean" / (key + ".bytes"), std::ios::binary) << text;
    }

    int reads = 0;

private:
    testsupport::TempDir _dir;
    std::filesystem::path _oldRoot;
};

TEST_F(ConfigHelperTest, LoadsOnceAndHandsOutTheRecords) {
    EXPECT_EQ(ConfigHelper::GetConfigCount<ItemBean>(), 3u);
    auto view = ConfigHelper::GetConfig<ItemBean>();
    ASSERT_EQ(view.size(), 3u);
    EXPECT_EQ(view[0]->name, "sword");
    EXPECT_EQ(ConfigHelper::GetConfig<ItemBean>(2)->hp, 2);
    // Count, view and single record were all served by one read.
    EXPECT_EQ(reads, 1);
}

TEST_F(ConfigHelperTest, AVariantReadsItsOwnFile) {
    EXPECT_EQ(ConfigHelper::GetTypeName<ItemBean>(), "cfgtest.ItemBean");
    // The variant goes in before the "Bean" ending: "ItemBean" with "Hard" becomes "ItemHardBean".
    EXPECT_EQ(ConfigHelper::GetTypeName<ItemBean>("Hard"), "cfgtest.ItemHardBean");
    EXPECT_EQ(ConfigHelper::GetConfig<ItemBean>(0, "Hard")->name, "axe");
    EXPECT_EQ(ConfigHelper::GetConfig<ItemBean>(0)->name, "sword");
    EXPECT_EQ(ConfigHelper::GetConfigCount<ItemBean>("Hard"), 1u);
    // Three lookups but two files, each read once and cached separately.
    EXPECT_EQ(reads, 2);
}

TEST_F(ConfigHelperTest, AnIndexOutsideTheListLogsAndGivesNothing) {
    // One before the start, one just past the last valid index 2, and one further out. Clearing
    // the log keeps an earlier round's message from passing the check.
    for (int index : {-1, 3, 5}) {
        log.Clear();
        EXPECT_EQ(ConfigHelper::GetConfig<ItemBean>(index), nullptr);
        EXPECT_TRUE(log.Contains("[ConfigHelper] GetConfig<ItemBean>, index:" + std::to_string(index) +
                                 ", maxCount:3"))
            << index;
    }
}

TEST_F(ConfigHelperTest, AFailedLoadIsLoggedAndTheReadThatFollowsFails) {
    // LoadConfig only logs the failure; it is the getter that throws.
    ConfigHelper::LoadConfig<cfgtest::MissingBean>();
    EXPECT_TRUE(log.Contains(
        "[ConfigHelper] LoadConfig<cfgtest.MissingBean>, no file Config/Bean/cfgtest.MissingBean"));
    EXPECT_THROW(ConfigHelper::GetConfigCount<cfgtest::MissingBean>(), quorin::ConfigError);

    Write("cfgtest.ItemBrokenBean", "a 1\n! 2\n");
    // The good first record is not handed out: a reader that throws midway fails the whole load.
    EXPECT_THROW(ConfigHelper::GetConfig<ItemBean>("Broken"), quorin::ConfigError);
    EXPECT_TRUE(log.Contains("[ConfigHelper] LoadConfig<cfgtest.ItemBrokenBean>, unreadable record"));

    // Records of another class than the one asked for are refused.
    Write("cfgtest.OtherBean", "x 1\n");
    EXPECT_THROW(ConfigHelper::GetConfig<cfgtest::OtherBean>(0), quorin::ConfigError);
    EXPECT_TRUE(log.Contains("[ConfigHelper] LoadConfig<cfgtest.OtherBean>, record 0 is of another class"));

    // The file is read again on the next attempt.
    Write("cfgtest.ItemBrokenBean", "a 1\n");
    // A failed load is not cached, so the corrected file is picked up.
    EXPECT_EQ(ConfigHelper::GetConfigCount<ItemBean>("Broken"), 1u);
}

TEST_F(ConfigHelperTest, UnloadingEmptiesViewsTakenEarlier) {
    auto plain = ConfigHelper::GetConfig<ItemBean>();
    auto hard = ConfigHelper::GetConfig<ItemBean>("Hard");
    ConfigHelper::UnloadConfig<ItemBean>();
    // A view keeps its size but not its records: after an unload its elements read as null, so
    // whoever holds one across an unload must check them. The "Hard" view is untouched, since only
    // the plain variant was unloaded.
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain[0], nullptr);
    EXPECT_NE(hard[0], nullptr);
    // The next read loads afresh.
    EXPECT_EQ(ConfigHelper::GetConfig<ItemBean>(1)->name, "shield");
    // Plain, "Hard", and plain once more after the unload.
    EXPECT_EQ(reads, 3);

    auto again = ConfigHelper::GetConfig<ItemBean>();
    ConfigHelper::UnloadAllConfig();
    EXPECT_EQ(again[2], nullptr);
    EXPECT_EQ(hard[0], nullptr);
    ConfigHelper::UnloadConfig<ItemBean>();  // nothing cached: nothing happens
}

}  // namespace
