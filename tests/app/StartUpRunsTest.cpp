#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "app/App.h"
#include "app/CommandLine.h"
#include "data/records/PlayerData.h"
#include "engine/store/KeyValueStore.h"
#include "support/TempDir.h"

namespace {

using torqly::PlayerData;

// One headless run of the game on the data folder, in a process of its own; its exit status.
int RunOnce(const testsupport::TempDir& dir, int frames) {
    pid_t pid = fork();
    if (pid == 0) {
        torqly::CommandLine cl;
        cl.headless = true;
        cl.frames = frames;
        cl.dataDir = dir.str();
        _exit(torqly::RunApp(cl));
    }
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Opens the folder's records in this process for the duration of `use`.
template <class F>
void WithRecords(const testsupport::TempDir& dir, F use) {
    ASSERT_TRUE(engine::KeyValueStore::OpenDefault(dir.str()));
    use();
    PlayerData::Reset();
    engine::KeyValueStore::ResetDefault();
}

TEST(StartUpRunsTest, RunsInSequenceOnOneFolderKeepRecordsAndCountEveryLaunchPastTheFirstSecond) {
    testsupport::TempDir dir;
    std::string udid;
    // 30 frames are half a second: closed before the launch counts, the device record is there.
    ASSERT_EQ(RunOnce(dir, 30), 0);
    WithRecords(dir, [&] {
        EXPECT_TRUE(engine::KeyValueStore::Default().HasKey("PDI_DeviceInfo"));
        udid = PlayerData::deviceInfo().udid.value_or("");
        EXPECT_FALSE(udid.empty());
        EXPECT_EQ(PlayerData::countInfo().launchTime, 0);
        PlayerData::countInfo().historyMaxScore = 370;
        EXPECT_TRUE(PlayerData::SaveAll());
    });
    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE(launch);
        ASSERT_EQ(RunOnce(dir, 90), 0);
        WithRecords(dir, [&] {
            EXPECT_EQ(PlayerData::countInfo().launchTime, launch);
            EXPECT_EQ(PlayerData::countInfo().historyMaxScore, 370);
            EXPECT_EQ(PlayerData::deviceInfo().udid, udid);
            EXPECT_EQ(PlayerData::deviceInfo().idfa.value_or("").empty(), false);
        });
    }
}

}  // namespace
