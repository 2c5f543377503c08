#include "core/Log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

TEST(LogTest, CaptureSeesLinesOfEveryThreadAndLevel) {
    engine::LogCapture log;
    engine::Log::Info("[Tag] hello");
    // The join makes sure the worker's line is written before the checks.
    std::thread([] { engine::Log::Error("from a worker"); }).join();
    EXPECT_TRUE(log.Contains("[Tag] hello"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_EQ(log.CountContaining("worker"), 1);
}

TEST(LogTest, GuardedLogsWhatAnEntryThrowsAndStopsIt) {
    engine::LogCapture log;
    int labels = 0;
    auto label = [&] {
        ++labels;
        return std::string("[Tag] a step");
    };
    EXPECT_TRUE(engine::Log::Guarded(label, [] {}));
    EXPECT_EQ(labels, 0);  // nothing thrown: no label built
    EXPECT_FALSE(engine::Log::Guarded(label, [] { throw std::runtime_error("boom"); }));
    EXPECT_FALSE(engine::Log::Guarded("[Tag] a hook", [] { throw 7; }));
    std::vector<std::string> lines;
    for (const engine::LogEntry& e : log.Entries()) {
        EXPECT_EQ(e.level, engine::LogLevel::Exception);
        lines.push_back(e.message);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"[Tag] a step threw: boom",
                                               "[Tag] a hook threw a non-standard exception"}));
}
