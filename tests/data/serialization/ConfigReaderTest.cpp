/*
 * Checks the reader that InstallConfigReader plugs into ConfigHelper, from a file on disk to typed
 * records. Tests serialize lists of small record classes, write them below a temporary resource
 * root under the name ConfigHelper asks for, and load them by class and variant. The good files
 * must give the right records without an error in the log; the bad ones must log their particular
 * reason and leave nothing loaded. Reader and resource root are shared by the process, so the
 * fixture restores both.
 */
#include "data/serialization/ConfigReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/serialization/SerializeUtil.h"
#include "engine/Resources.h"
#include "framework/FrameworkFixture.h"
#include "support/TempDir.h"

namespace cfgdata {

// Configuration records as a table tool would write them: the class name in the file is the
// namespace-qualified name ConfigHelper uses for the file name.
class DropBean : public quorin::IConfigBean, public torqly::Serializable {
public:
    // The static is built once, at the first call. Its name is written into the files and compared
    // with the root list type on reading, so it must match the qualified class name.
    static const torqly::RecordClass& StaticClass() {
        static const torqly::RecordClass rc("cfgdata.DropBean",
                                            {TORQLY_FIELD(DropBean, name), TORQLY_FIELD(DropBean, weight)});
        return rc;
    }
    const torqly::RecordClass& Class() const override { return StaticClass(); }
    torqly::Text name;
    std::int32_t weight = 0;
};

// Has a different class name but a valid stored form, so a list of it is readable and still wrong
// for DropBean.
class OtherBean : public quorin::IConfigBean, public torqly::Serializable {
public:
    static const torqly::RecordClass& StaticClass() {
        static const torqly::RecordClass rc("cfgdata.OtherBean", {TORQLY_FIELD(OtherBean, weight)});
        return rc;
    }
    const torqly::RecordClass& Class() const override { return StaticClass(); }
    std::int32_t weight = 0;
};

// A record class without a stored form.
class PlainBean : public quorin::IConfigBean {};

}  // namespace cfgdata

namespace {

using cfgdata::DropBean;
using quorin::ConfigHelper;
using torqly::Bytes;
using torqly::SerializeUtil;

DropBean Drop(std::string name, std::int32_t weight) {
    DropBean d;
    d.name = std::move(name);
    d.weight = weight;
    return d;
}

class ConfigReaderTest : public frameworktest::FrameworkFixture {
protected:
    // The initializer list runs before the body, so the old root is taken before it is replaced.
    ConfigReaderTest() : _oldRoot(engine::Resources::Root()) {
        engine::Resources::SetRoot(_dir.path());
        torqly::InstallConfigReader();
    }
    ~ConfigReaderTest() override {
        // Uninstalls the reader so that it does not stay active for tests outside this fixture.
        ConfigHelper::SetReader(nullptr);
        engine::Resources::SetRoot(_oldRoot);
    }
    // Puts the bytes where the resource "Config/Bean/" plus key is looked up, creating the folder
    // if needed.
    void Write(const std::string& key, const Bytes& bytes) {
        std::filesystem::create_directories(_dir.path() / "Config/Bean");
        std::ofstream(_dir.path() / "Config/Bean" / (key + ".bytes"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A resource loaded earlier under this key could hide the new bytes, so it is unloaded
        // after the write.
        engine::Resources::Unload("Config/Bean/" + key);
    }

private:
    testsupport::TempDir _dir;
    std::filesystem::path _oldRoot;
};

TEST_F(ConfigReaderTest, LoadsTheScrambledListOfTheFile) {
    Write("cfgdata.DropBean", SerializeUtil::SerializeListToBinary(
                                  std::vector{Drop("coin", 5), Drop("gem", 1), Drop("key", 2)}, true));
    // The variant goes before "Bean" in the file name: DropBean with "Hard" reads
    // cfgdata.DropHardBean. The records inside are still of class cfgdata.DropBean.
    Write("cfgdata.DropHardBean", SerializeUtil::SerializeListToBinary(std::vector{Drop("rock", 9)}, true));
    Write("cfgdata.DropNoneBean", SerializeUtil::SerializeListToBinary(std::vector<DropBean>{}, true));

    ASSERT_EQ(ConfigHelper::GetConfigCount<DropBean>(), 3u);
    EXPECT_EQ(ConfigHelper::GetConfig<DropBean>(0)->name, "coin");
    EXPECT_EQ(ConfigHelper::GetConfig<DropBean>(2)->weight, 2);
    EXPECT_EQ(ConfigHelper::GetConfig<DropBean>(0, "Hard")->name, "rock");
    // An empty list is a valid configuration with a count of 0, unlike a file that failed to load,
    // which makes GetConfigCount throw.
    EXPECT_EQ(ConfigHelper::GetConfigCount<DropBean>("None"), 0u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(ConfigReaderTest, ADamagedOrForeignFileIsLoggedAndNothingIsCached) {
    const std::vector drops = {Drop("coin", 5), Drop("gem", 1)};
    Bytes good = SerializeUtil::SerializeListToBinary(drops, true);
    cfgdata::OtherBean other;
    struct Case {
        const char* variant;
        Bytes bytes;
        std::string failure;
    };
    // The message shortens the long .NET type name, so the expected text ends in dots.
    const std::string otherList =
        "the root is a 'System.Collections.Generic.List`1[[cfgdata.OtherBean, Assembly-C...'";
    // The rows cover a list short of its last 9 bytes, one that was not scrambled, a list of
    // another class, a single record without a list around it, and a file of no bytes.
    const Case cases[] = {
        {"Cut", Bytes(good.begin(), good.end() - 9), "stream ends early"},
        {"Plain", SerializeUtil::SerializeListToBinary(drops, false),
         "not an object graph: no stream header"},
        {"Other", SerializeUtil::SerializeListToBinary(std::vector{other}, true),
         otherList + ", not a List<cfgdata.DropBean>"},
        {"One", SerializeUtil::SerializeToBinary(drops[0], true),
         "the root is cfgdata.DropBean, not a List<cfgdata.DropBean>"},
        {"Empty", {}, "stream ends early"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        const std::string key = ConfigHelper::GetTypeName<DropBean>(c.variant);
        Write(key, c.bytes);
        // Clearing the log ensures that the message found below comes from this row.
        log.Clear();
        ConfigHelper::LoadConfig<DropBean>(c.variant);
        EXPECT_TRUE(log.Contains("[ConfigHelper] LoadConfig<" + key + ">, " + c.failure));
        // LoadConfig itself only logs; the exception here shows that no list was kept for this
        // variant.
        EXPECT_THROW(ConfigHelper::GetConfigCount<DropBean>(c.variant), quorin::ConfigError);
    }

    // The bytes are a valid list, so the refusal can only come from PlainBean having no stored
    // form.
    Write("cfgdata.PlainBean", good);
    ConfigHelper::LoadConfig<cfgdata::PlainBean>();
    EXPECT_TRUE(log.Contains(
        "[ConfigHelper] LoadConfig<cfgdata.PlainBean>, the record class cannot be read from a file"));
}

}  // namespace
