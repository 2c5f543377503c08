/*
 * Runs the app in a forked child, ends it with SIGTERM or SIGINT, and checks that it exits with
 * code 0 and leaves its records readable in the data folder. The parent follows the child only
 * through its log file, and polling that file decides when the signal is sent.
 */
#include "app/App.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "app/CommandLine.h"
#include "engine/store/KeyValueStore.h"
#include "support/TempDir.h"

namespace {

// A headless run with no frame limit, ended from outside as a service manager or a terminal would.
TEST(AppSignalTest, TerminatedRunQuitsCleanlyAndLeavesItsRecords) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        testsupport::TempDir dir;
        pid_t pid = fork();
        const std::filesystem::path logFile = dir.path() / "run.log";
        if (pid == 0) {
            std::freopen(logFile.c_str(), "w", stderr);
            // Without buffering, each line is in the file at once for the polling parent.
            std::setvbuf(stderr, nullptr, _IONBF, 0);
            torqly::CommandLine cl;
            cl.headless = true;
            cl.dataDir = dir.str();
            // Skips the exit handlers and buffers that the child inherited from the test runner
            // through fork.
            _exit(torqly::RunApp(cl));
        }
        ASSERT_GT(pid, 0);
        // The records load in the first frame, before the catalogue check that the loading screen runs.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        auto checked = [&] {
            std::ifstream log(logFile);
            std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
            return text.find("[ResUpCheck]") != std::string::npos;
        };
        // Past the deadline the signal is sent anyway, so a stuck child does not hold this loop
        // for ever.
        while (!checked() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        kill(pid, sig);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // False if the signal's default action killed the child, so this proves that the app
        // handled it.
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);

        engine::KeyValueStore store(dir.str());
        ASSERT_TRUE(store.IsOpen()) << store.LastError();
        for (const char* key : {"PDI_CountInfo", "PDI_DeviceInfo", "PDI_ResUpInfo", "PDI_SettingInfo"})
            EXPECT_TRUE(store.HasKey(key)) << key;
    }
}

}  // namespace
