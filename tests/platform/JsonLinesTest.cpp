#include "platform/JsonLines.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "platform/StateFile.h"
#include "support/TempDir.h"

namespace {

using platform::JsonLines;
using platform::StateFile;
namespace fs = std::filesystem;
using namespace std::string_literals;

std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Put(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// A disk that takes only `bytes` more bytes of any file: writes past that fail as on a full disk,
// cutting the write that crosses the limit short.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes) {
        _oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &_old);
        rlimit limit = _old;
        limit.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &_old);
        std::signal(SIGXFSZ, _oldSignal);
    }

private:
    rlimit _old{};
    void (*_oldSignal)(int) = nullptr;
};

TEST(JsonLinesTest, TornAndUnreadableLinesAreSetAsideOnceAndNeverReturned) {
    testsupport::TempDir dir;
    engine::LogCapture log;
    fs::path file = dir.path() / "events.jsonl";
    // A write cut short by a full disk, the next record appended onto it, then a kill mid-line.
    Put(file, "{\"n\":1}\n{\"n\":2,\"ty{\"n\":3}\n\n{\"n\":4}\n{\"n\":5}\0junk\n{\"n\":"s);
    std::vector<std::string> expected = {"{\"n\":1}", "{\"n\":4}"};
    EXPECT_EQ(JsonLines::ReadLines(file), expected);
    EXPECT_EQ(Slurp(file), "{\"n\":1}\n{\"n\":4}\n");
    std::string aside = Slurp(dir.path() / "events.jsonl.bad");
    EXPECT_EQ(aside, "{\"n\":2,\"ty{\"n\":3}\n{\"n\":5}\0junk\n{\"n\":\n"s);
    EXPECT_EQ(log.CountContaining("3 unreadable line(s)"), 1);
    // Once: a second read finds nothing more to set aside.
    EXPECT_EQ(JsonLines::ReadLines(file), expected);
    EXPECT_EQ(Slurp(dir.path() / "events.jsonl.bad"), aside);

    // An append after a torn last line starts on a line of its own.
    Put(file, "{\"n\":1}\n{\"n\":");
    ASSERT_TRUE(JsonLines::Append(file, {{"n", 6}}));
    EXPECT_EQ(Slurp(file), "{\"n\":1}\n{\"n\":6}\n");
}

TEST(JsonLinesTest, AFullDiskLeavesNoHalfLineAndNoHalfStateFile) {
    testsupport::TempDir dir;
    engine::LogCapture log;
    fs::path file = dir.path() / "events.jsonl";
    ASSERT_TRUE(JsonLines::Append(file, {{"n", 1}}));
    const std::string before = Slurp(file);
    {
        FullDisk full(before.size() + 5);
        EXPECT_FALSE(JsonLines::Append(file, {{"event", "game_over"}, {"n", 2}}));
        EXPECT_EQ(Slurp(file), before);
        EXPECT_FALSE(JsonLines::Rewrite(file, {"{\"n\":1}", "{\"n\":2}"}));
    }
    EXPECT_EQ(Slurp(file), before);
    EXPECT_FALSE(fs::exists(dir.path() / "events.jsonl.tmp"));
    // Room again: the next record is whole and both read back.
    ASSERT_TRUE(JsonLines::Append(file, {{"n", 3}}));
    EXPECT_EQ(JsonLines::ReadLines(file), (std::vector<std::string>{"{\"n\":1}", "{\"n\":3}"}));
    EXPECT_FALSE(fs::exists(dir.path() / "events.jsonl.bad"));

    fs::path state = dir.path() / "device_id";
    {
        FullDisk full(0);
        EXPECT_FALSE(StateFile::Write(state, "id\n"));
    }
    EXPECT_FALSE(fs::exists(state));
    EXPECT_FALSE(fs::exists(dir.path() / "device_id.tmp"));
    for (const char* empty : {"", " \n"}) {
        Put(state, empty);
        EXPECT_FALSE(StateFile::Read(state).has_value()) << '"' << empty << '"';
    }
    EXPECT_FALSE(StateFile::Read(dir.path()).has_value());
}

}  // namespace
