/*
 * Checks that a LogCapture also records what other threads log.
 */
#include "core/Log.h"

#include <gtest/gtest.h>

#include <thread>

TEST(LogTest, CaptureSeesLinesOfEveryThreadAndLevel) {
    engine::LogCapture log;
    engine::Log::Info("[Tag] hello");
    // The join makes sure the worker's line is written before the checks.
    std::thread([] { engine::Log::Error("from a worker"); }).join();
    EXPECT_TRUE(log.Contains("[Tag] hello"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_EQ(log.CountContaining("worker"), 1);
}
