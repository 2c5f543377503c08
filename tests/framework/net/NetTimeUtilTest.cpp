#include "framework/net/NetTimeUtil.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <future>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/HttpClient.h"
#include "framework/FrameworkFixture.h"
#include "framework/net/DateUtil.h"
#include "support/ClosedPort.h"
#include "support/TimeZone.h"

namespace {

using testsupport::ClosedPort;

using quorin::DateTime;
using quorin::DateUtil;
using quorin::NetTimeUtil;

// 2026-12-23 10:00:00 GMT and the same day at 11:00.
constexpr const char* DATE_10 = "Wed, 23 Dec 2026 10:00:00 GMT";
constexpr const char* DATE_11 = "Wed, 23 Dec 2026 11:00:00 GMT";
constexpr std::int64_t UNIX_10 = 1'798'020'000;

class NetTimeUtilTest : public frameworktest::FrameworkFixture {
protected:
    testsupport::ScopedTimeZone _zone{"XST-2"};  // two hours ahead of universal time
    NetTimeUtilTest() {
        // Held sources answer once the gate opens; the others answer at once.
        _server.Get(R"(/held/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            _gate.wait();
            res.set_header("Date", DATE_11);
            res.set_content("held " + req.matches[1].str(), "text/plain");
        });
        _server.Get("/now", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Date", DATE_10);
            res.set_content("now", "text/plain");
        });
        _server.Get("/error", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_header("Date", DATE_10);
        });
        _server.Get("/undated", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("x", "text/plain");
        });
        _server.Get("/blank",
                    [](const httplib::Request&, httplib::Response& res) { res.set_header("Date", ""); });
        _server.Get("/garbled", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Date", "sometime soon");
        });
        _server.Get("/dated", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(_dateMutex);
            res.set_header("Date", _date);
        });
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        // A stop before the accept loop runs would be lost and the join would hang.
        while (!_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~NetTimeUtilTest() override {
        Open();
        engine::HttpClient::ResetDefault();
        _server.stop();
        _thread.join();
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }
    void Open() {
        if (!_opened) _release.set_value();
        _opened = true;
    }
    // Runs the client's completions until done() holds; false after 10 s.
    template <class Done>
    bool PumpUntil(Done done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            engine::HttpClient::Default().Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    bool PumpIdle() { return engine::HttpClient::Default().WaitIdle(10); }
    // What "/dated" answers in its "Date" header.
    void ServeDate(std::string date) {
        std::lock_guard lock(_dateMutex);
        _date = std::move(date);
    }

    std::vector<bool> finishes;
    std::function<void(bool)> Record() {
        // Each call appends one entry, so comparing finishes with a one-element vector checks the
        // result and that the callback ran once.
        return [this](bool ok) { finishes.push_back(ok); };
    }

private:
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    std::promise<void> _release;
    std::shared_future<void> _gate = _release.get_future().share();
    bool _opened = false;
    std::mutex _dateMutex;
    std::string _date;
};

TEST_F(NetTimeUtilTest, SetNetTimeRunsOnTheRealTimeCounter) {
    EXPECT_FALSE(NetTimeUtil::isInited());
    NetTimeUtil::SetNetTime(UNIX_10);
    EXPECT_TRUE(NetTimeUtil::isInited());
    EXPECT_EQ(NetTimeUtil::timestamp(), UNIX_10);
    EXPECT_EQ(NetTimeUtil::Now(), DateUtil::ToDateTime(UNIX_10));
    Advance(90);
    EXPECT_EQ(NetTimeUtil::timestamp(), UNIX_10 + 90);
    EXPECT_NEAR(std::chrono::duration<double>(NetTimeUtil::Now() - DateUtil::ToDateTime(UNIX_10)).count(), 90,
                0.05);

    std::string debug = NetTimeUtil::DebugStr();
    EXPECT_TRUE(
        debug.starts_with("[Quorin.NetTimeUtil]\nBase->   timestamp:1798020000, netTime:2026-12-23 10:00:00, "
                          "realtimeSinceStartup:"))
        << debug;
    EXPECT_NE(debug.find("\nNow->    timestamp:1798020090, netTime:2026-12-23 10:01:30"), std::string::npos)
        << debug;
    EXPECT_NE(debug.find("\nOffset-> timestamp:90, netTime:90"), std::string::npos) << debug;
    EXPECT_TRUE(debug.ends_with("\n"));

    // The device clock, when asked for, replaces the base.
    NetTimeUtil::SetUseLocalTime(true);
    EXPECT_NEAR(static_cast<double>(NetTimeUtil::timestamp() - DateUtil::GetTimestamp(DateTime::Now())), 0,
                2);
    EXPECT_EQ(NetTimeUtil::Now().kind(), quorin::DateTimeKind::Local);
}

TEST_F(NetTimeUtilTest, TheFirstSourceToAnswerSetsTheTimeOnce) {
    // Four sources hang on the gate, so /now is sure to answer first from its third place.
    std::vector<std::string> urls = {Url("/held/1"), Url("/held/2"), Url("/now"), Url("/held/4"),
                                     Url("/held/5")};
    NetTimeUtil::FetchNetTime(Record(), urls);
    ASSERT_TRUE(PumpUntil([&] { return !finishes.empty(); }));
    EXPECT_EQ(finishes, std::vector<bool>{true});
    EXPECT_TRUE(NetTimeUtil::isInited());
    EXPECT_TRUE(
        log.Contains("[NetTimeUtil] url:" + Url("/now") + ", gmt:" + DATE_10 + ", time:2026-12-23 12:00:00"));

    // The later answers (an hour on) change nothing.
    Open();
    ASSERT_TRUE(PumpIdle());
    EXPECT_EQ(finishes, std::vector<bool>{true});
    EXPECT_EQ(log.CountContaining("[NetTimeUtil] url:"), 1);
    // The base is local time, and the timestamp counts its wall clock.
    EXPECT_EQ(NetTimeUtil::Now().kind(), quorin::DateTimeKind::Local);
    // A held answer of 11:00 GMT taken by mistake would give 13 here.
    EXPECT_EQ(NetTimeUtil::Now().Hour(), 12);
    EXPECT_EQ(NetTimeUtil::timestamp(), UNIX_10 + 7200);
    Advance(3);
    EXPECT_EQ(NetTimeUtil::timestamp(), UNIX_10 + 7203);

    // Inited: a second fetch returns at once.
    NetTimeUtil::FetchNetTime(Record(), {Url("/now")});
    EXPECT_EQ(engine::HttpClient::Default().ActiveCount(), 0u);
}

TEST_F(NetTimeUtilTest, AllSourcesFailingFinishOnceAfterTheLastAndFallBackOnTheDeviceClock) {
    // Five ways to fail: a refused connection, a 500 status, no Date, an empty Date and one that
    // does not parse.
    std::vector<std::string> urls = {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", Url("/error"),
                                     Url("/undated"), Url("/blank"), Url("/garbled")};
    NetTimeUtil::FetchNetTime(Record(), urls);
    ASSERT_TRUE(PumpIdle());
    EXPECT_EQ(finishes, std::vector<bool>{false});
    EXPECT_TRUE(NetTimeUtil::isInited());
    EXPECT_EQ(log.CountContaining("[NetTimeUtil] url:"), 0);
    // Not 1970: the device clock took over.
    EXPECT_NEAR(static_cast<double>(NetTimeUtil::timestamp() - DateUtil::GetTimestamp(DateTime::Now())), 0,
                2);

    NetTimeUtil::FetchNetTime(Record(), urls);
    EXPECT_EQ(engine::HttpClient::Default().ActiveCount(), 0u);
    EXPECT_EQ(finishes.size(), 1u);

    // A forced fetch runs again; the good source wins.
    NetTimeUtil::FetchNetTime(Record(), {Url("/error"), Url("/now")}, true);
    ASSERT_TRUE(PumpIdle());
    EXPECT_EQ(finishes, (std::vector<bool>{false, true}));
    EXPECT_EQ(NetTimeUtil::timestamp(), UNIX_10 + 7200);
}

TEST_F(NetTimeUtilTest, ADateTheCalendarCannotHoldInTheLocalZoneIsAFailedSource) {
    struct Case {
        const char* zone;
        const char* date;
        bool ok;
        int year;  // of Now() 5 s later: the base's, held at the calendar's end; the device clock's when
                   // failed
    };
    const int thisYear = DateTime::Now().Year();
    const Case cases[] = {
        {"UTC", "Fri, 31 Dec 9999 23:59:59 GMT", true, 9999},
        {"XST-2", "Fri, 31 Dec 9999 23:59:59 GMT", false, thisYear},
        {"XST-2", "Fri, 31 Dec 9999 21:59:59 GMT", true, 9999},
        {"XST+2", "Mon, 01 Jan 0001 00:00:00 GMT", false, thisYear},
        {"XST+2", "Mon, 01 Jan 0001 02:00:00 GMT", true, 1},
        {"UTC", "Mon, 01 Jan 0001 00:00:00 GMT", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.date);
        _zone.Set(c.zone);  // the fixture puts the zone back
        NetTimeUtil::ResetForTests();
        finishes.clear();
        ServeDate(c.date);
        NetTimeUtil::FetchNetTime(Record(), {Url("/dated")});
        ASSERT_TRUE(PumpIdle());
        EXPECT_EQ(finishes, std::vector<bool>{c.ok});
        EXPECT_TRUE(NetTimeUtil::isInited());
        Advance(5);
        DateTime now;
        EXPECT_NO_THROW(now = NetTimeUtil::Now());
        EXPECT_EQ(now.Year(), c.year);
        EXPECT_NO_THROW(NetTimeUtil::DebugStr());
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0);
}

TEST_F(NetTimeUtilTest, AFailedForcedFetchKeepsTheEarlierBase) {
    NetTimeUtil::SetNetTime(UNIX_10);
    NetTimeUtil::FetchNetTime(Record(), {Url("/error")}, true);
    ASSERT_TRUE(PumpIdle());
    EXPECT_EQ(finishes, std::vector<bool>{false});
    // With a base already set, failure does not switch to the device clock as it does on a first
    // fetch.
    EXPECT_EQ(NetTimeUtil::timestamp(), UNIX_10);
}

TEST_F(NetTimeUtilTest, AThrowingFinishIsLoggedAndTheStateStays) {
    // The exception must stay inside the client's pump; if it escaped, PumpIdle would throw and
    // the time just set could not be checked.
    NetTimeUtil::FetchNetTime([](bool) { throw std::runtime_error("listener broke"); }, {Url("/now")});
    ASSERT_TRUE(PumpIdle());
    EXPECT_TRUE(log.Contains("listener broke"));
    EXPECT_TRUE(NetTimeUtil::isInited());
    EXPECT_EQ(NetTimeUtil::timestamp(), UNIX_10 + 7200);
}

}  // namespace
