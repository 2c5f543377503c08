/*
 * Crashes a forked child on purpose, once by an uncaught exception and once by a signal, and reads
 * the report it leaves in the parent's folder. Two further reporters then start on that folder:
 * the first must mention the crash and the second must stay silent. The secret goes into both the
 * log and the exception text, so both ways into the report are checked.
 */
#include "platform/crash/DesktopCrashReporter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/Log.h"
#include "support/TempDir.h"

namespace {

using platform::DesktopCrashReporter;

const char* kSecret = "TopSecretValue0123456789";

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

[[noreturn]] void CrashWith(const std::filesystem::path& folder, int how) {
    DesktopCrashReporter reporter(folder);
    // Set before anything is logged, so that the secret is masked wherever it turns up.
    reporter.SetRedactions({kSecret});
    reporter.Init("0000000000");
    engine::Log::Info(std::string("[Test] about to fail near ") + kSecret);
    if (how == 0) {
        // The test framework would catch an exception leaving this function; terminating while
        // it is the current exception is what an uncaught one does.
        try {
            throw std::runtime_error(std::string("boom with ") + kSecret);
        } catch (...) {
            std::terminate();
        }
    }
    std::raise(SIGSEGV);
    // Reached only if raise returns; a function marked noreturn must not come back.
    std::abort();
}

TEST(DesktopCrashReporterTest, ACrashLeavesARedactedReportThatTheNextStartMentions) {
    // The child must see the parent's folder: forked, not started again.
    GTEST_FLAG_SET(death_test_style, "fast");
    struct Case {
        int how;
        const char* reason;
    } cases[] = {{0, "uncaught exception: boom with <redacted>"}, {1, "fatal signal 11"}};
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        EXPECT_DEATH(CrashWith(dir.path(), c.how), "");
        std::vector<std::filesystem::path> reports;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            reports.push_back(e.path());
        // Asserted, not just expected, because the next line reads the first entry.
        ASSERT_EQ(reports.size(), 1u) << c.reason;
        std::string text = ReadAll(reports[0]);
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_NE(text.find("about to fail near <redacted>"), std::string::npos) << text;
        EXPECT_EQ(text.find(kSecret), std::string::npos) << text;

        // The capture has to exist before Init, which is where the earlier crash is mentioned.
        engine::LogCapture log;
        DesktopCrashReporter next(dir.path());
        next.Init("0000000000");
        ASSERT_EQ(next.earlierReports().size(), 1u);
        EXPECT_EQ(log.CountContaining("[CrashReport] the last run crashed"), 1);
        // The second start has already dealt with the report, so this one finds nothing new.
        DesktopCrashReporter third(dir.path());
        third.Init("0000000000");  // said once only
        EXPECT_TRUE(third.earlierReports().empty());
    }
}

}  // namespace
