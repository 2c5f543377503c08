#include "platform/analytics/DesktopProductAnalytics.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "engine/net/HttpClient.h"
#include "platform/JsonLines.h"
#include "support/ClosedPort.h"
#include "support/TempDir.h"

namespace {

using testsupport::ClosedPort;

using platform::DesktopProductAnalytics;

// A receiver that takes at most `accept` records of each batch (all when negative).
class Receiver {
public:
    // The port is bound before the thread starts, so url() has its number at once. The constructor
    // returns only when the server runs, so a first upload cannot come too early. The handler runs
    // on server threads and takes the lock before it stores anything.
    Receiver() {
        // Each connection serves one request, so none stays open idle.
        server.set_keep_alive_max_count(1);
        server.Post("/sync", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard g(lock);
            nlohmann::json batch = nlohmann::json::parse(req.get_param_value("data"));
            appIds.push_back(req.get_param_value("appid"));
            batches.push_back(batch);
            // An answer without a count means the whole batch was taken; otherwise the count says
            // how many.
            if (accept < 0) {
                res.set_content("{}", "application/json");
            } else {
                res.set_content(nlohmann::json{{"accepted", accept}}.dump(), "application/json");
            }
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Receiver() {
        // The thread sits in listen_after_bind until the server stops, so joining first would
        // block for good.
        server.stop();
        thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }

    httplib::Server server;
    std::thread thread;
    std::mutex lock;
    std::vector<nlohmann::json> batches;
    std::vector<std::string> appIds;
    int accept = -1;
    int port = 0;
};

class DesktopProductAnalyticsTest : public ::testing::Test {
protected:
    // The default client is shared by the whole process; resetting it keeps requests of one test
    // out of the next.
    ~DesktopProductAnalyticsTest() override { engine::HttpClient::ResetDefault(); }
    // Ticks the service for `seconds` of its clock, letting loopback answers arrive meanwhile.
    void Run(DesktopProductAnalytics& pa, double seconds) {
        // The clock moves in half-second steps and now is kept, so a second Run goes on where the
        // first one ended.
        for (double end = now + seconds; now < end; now += 0.5) {
            pa.Tick(now);
            // At most 20 rounds of 2 ms, about 40 ms for each tick, so a missing answer cannot
            // hang the test.
            for (int i = 0; i < 20 && (pa.uploading() || engine::HttpClient::Default().ActiveCount()); ++i) {
                engine::HttpClient::Default().Update();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
    }

    testsupport::TempDir dir;
    engine::LogCapture log;
    double now = 0;
};

TEST_F(DesktopProductAnalyticsTest, RecordsSurviveAnUnreachableReceiverAndARestart) {
    {
        DesktopProductAnalytics pa(dir.path());
        pa.Start("app1", "http://127.0.0.1:" + std::to_string(ClosedPort()),
                 DesktopProductAnalytics::Mode::Normal, "UTC");
        pa.Login("42");
        pa.Track("game_start", {{"mission", 7}}, "");
        pa.Track("game_over", nlohmann::json(), "");
        pa.UserSet({{"best", 120}}, "");
        Run(pa, 25);  // three uploads without an answer
        EXPECT_EQ(pa.pendingCount(), 3u);
        // Repeated failures are reported once, and not as errors.
        EXPECT_EQ(log.CountContaining("[ProductAnalytics] receiver did not take"), 1);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    }
    // The first service is gone by now, so these lines are what a restart would find.
    std::vector<std::string> lines = platform::JsonLines::ReadLines(dir.path() / "events.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    nlohmann::json first = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(first["type"], "track");
    EXPECT_EQ(first["event"], "game_start");
    EXPECT_EQ(first["properties"], (nlohmann::json{{"mission", 7}}));
    EXPECT_EQ(first["user"], "42");
    EXPECT_TRUE(first["time"].is_number_integer());
    EXPECT_EQ(nlohmann::json::parse(lines[2])["type"], "user_set");

    Receiver receiver;
    DesktopProductAnalytics again(dir.path());
    // The waiting records are loaded by the constructor, before Start names a receiver.
    EXPECT_EQ(again.pendingCount(), 3u);
    // The receiver answers only at /sync, so the extra slash must not change the path.
    again.Start("app1", receiver.url() + "/", DesktopProductAnalytics::Mode::Normal, "UTC");
    again.Track("game_start", {{"mission", 8}}, "");
    Run(again, 1);
    EXPECT_EQ(again.pendingCount(), 0u);
    ASSERT_EQ(receiver.batches.size(), 1u);
    // Three kept records and the new one travel in one batch, oldest first, which puts mission 8
    // at index 3.
    EXPECT_EQ(receiver.batches[0].size(), 4u);
    EXPECT_EQ(receiver.batches[0][3]["properties"]["mission"], 8);
    EXPECT_EQ(receiver.appIds[0], "app1");
    EXPECT_TRUE(platform::JsonLines::ReadLines(dir.path() / "events.jsonl").empty());
}

TEST_F(DesktopProductAnalyticsTest, OnlyWhatTheReceiverAcceptedLeavesTheFile) {
    Receiver receiver;
    receiver.accept = 2;
    DesktopProductAnalytics pa(dir.path());
    // Records tracked before Start are kept until a receiver is known.
    for (int i = 0; i < 3; ++i)
        pa.Track("e" + std::to_string(i), nlohmann::json::object(), "");
    pa.Start("app1", receiver.url(), DesktopProductAnalytics::Mode::Normal, "UTC");
    Run(pa, 1);
    ASSERT_EQ(pa.pendingCount(), 1u);
    // The receiver took two of three, e0 and e1, so the file must begin with e2.
    EXPECT_EQ(nlohmann::json::parse(platform::JsonLines::ReadLines(pa.file())[0])["event"], "e2");
    receiver.accept = -1;
    // Runs past the next upload time, so the remaining record is offered again.
    Run(pa, DesktopProductAnalytics::UPLOAD_INTERVAL + 1);
    EXPECT_EQ(pa.pendingCount(), 0u);
    ASSERT_EQ(receiver.batches.size(), 2u);
    EXPECT_EQ(receiver.batches[1][0]["event"], "e2");
}

TEST_F(DesktopProductAnalyticsTest, WithoutAReceiverNothingIsSent) {
    DesktopProductAnalytics pa(dir.path());
    pa.Start("app1", "", DesktopProductAnalytics::Mode::Normal, "UTC");
    pa.EnableAutoTrack();
    Run(pa, 30);
    EXPECT_EQ(pa.pendingCount(), 1u);  // the automatic app start, kept
    EXPECT_EQ(engine::HttpClient::Default().ActiveCount(), 0u);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(DesktopProductAnalyticsTest, ALineSpoiltByAFullDiskOrAKillIsNeverSent) {
    // A line cut short with the next record glued on, then a kill in the middle of the last one.
    std::ofstream(dir.path() / "events.jsonl", std::ios::binary)
        << "{\"type\":\"track\",\"event\":\"a\"}\n{\"type\":\"tr{\"type\":\"track\",\"event\":\"b\"}\n{\"ty";
    Receiver receiver;
    DesktopProductAnalytics pa(dir.path());
    EXPECT_EQ(pa.pendingCount(), 1u);
    pa.Track("c", nlohmann::json::object(), "");
    pa.Start("app1", receiver.url(), DesktopProductAnalytics::Mode::Normal, "UTC");
    Run(pa, 1);
    EXPECT_EQ(pa.pendingCount(), 0u);
    ASSERT_EQ(receiver.batches.size(), 1u);
    ASSERT_EQ(receiver.batches[0].size(), 2u);
    EXPECT_EQ(receiver.batches[0][0]["event"], "a");
    EXPECT_EQ(receiver.batches[0][1]["event"], "c");
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "events.jsonl.bad"));
}

}  // namespace
