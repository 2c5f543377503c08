/*
 * Checks a notification schedule kept in a file, with a clock, time zone and display that the
 * tests control. Setting now moves the time, and Poll then shows what is due and moves a daily
 * notification to its next wall time. Opening another service on the same folder plays the part of
 * a program restart. The display log belongs to the fixture, so it gathers what several runs
 * showed and closed.
 */
#include "platform/notify/DesktopNotificationService.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/Log.h"
#include "platform/notify/NotifyTestSupport.h"
#include "support/TempDir.h"

namespace {

using namespace notifytest;
using platform::DesktopNotificationService;
using platform::Notification;
using std::chrono::hours;
using std::chrono::seconds;

constexpr const char* BERLIN = "Europe/Berlin";

class DesktopNotificationServiceTest : public ::testing::Test {
protected:
    std::unique_ptr<DesktopNotificationService> Open() {
        // The lambda reads now at each call, so assigning to it also moves the clock of services
        // that are already open.
        auto s = std::make_unique<DesktopNotificationService>(
            dir.path(), std::make_unique<RecordingDisplay>(display), [this] { return now; });
        s->Initialize({"1", "1", "1"}, platform::PRESENTATION_BADGE);
        return s;
    }
    // A daily notification keeps its wall time, not a fixed distance of 24 hours.
    static Notification Daily(WallClock::time_point first) {
        Notification n;
        n.title = "Game";
        n.text = "daily";
        n.fireTime = first;
        n.repeatsDaily = true;
        return n;
    }

    ScopedTimeZone tz{BERLIN};
    testsupport::TempDir dir;
    DisplayLog display;
    WallClock::time_point now = Local(BERLIN, "2026-03-27 12:00:00");
    engine::LogCapture log;
};

TEST_F(DesktopNotificationServiceTest, ADailyNotificationFiresAtTheSameWallTimeAcrossTheClockChange) {
    auto service = Open();
    service->SendNotification(Daily(Local(BERLIN, "2026-03-27 20:00:00")), "1");

    // One second early, nothing may be shown.
    now = Local(BERLIN, "2026-03-27 19:59:59");
    service->Poll();
    EXPECT_TRUE(display.shown.empty());

    // Clocks go forward in the night to 2026-03-29: that day is 23 hours long.
    const struct {
        const char* firing;
        hours untilNext;
    } days[] = {{"2026-03-27 20:00:00", hours(24)},
                {"2026-03-28 20:00:00", hours(23)},
                {"2026-03-29 20:00:00", hours(24)}};
    for (const auto& day : days) {
        now = Local(BERLIN, day.firing);
        service->Poll();
        service->Poll();  // once per firing
        ASSERT_EQ(service->scheduled().size(), 1u);
        // From 20:00 on the 28th to 20:00 on the 29th the wall clock moves 24 hours, but one of
        // them is skipped, so only 23 pass.
        EXPECT_EQ(service->scheduled()[0].notification.fireTime - now, day.untilNext) << day.firing;
    }
    EXPECT_EQ(display.shown.size(), 3u);
    EXPECT_EQ(service->badge(), 3);
}

TEST_F(DesktopNotificationServiceTest, AWaitingDailyNotificationFollowsAZoneChange) {
    auto service = Open();
    service->SendNotification(Daily(Local(BERLIN, "2026-06-10 20:00:00")), "1");
    now = Local(BERLIN, "2026-06-10 15:00:00");

    tz.Set("America/New_York");  // 09:00 there
    service->Poll();
    // The wall time stays 20:00 while the instant moves: from 18:00 UTC in Berlin to midnight UTC
    // in New York.
    EXPECT_EQ(Utc(service->scheduled()[0].notification.fireTime),
              Utc(Local("America/New_York", "2026-06-10 20:00:00")));

    tz.Set("Asia/Tokyo");  // 22:00 there: today's 20:00 is gone
    service->Poll();
    // In Tokyo the next 20:00 is 11:00 UTC on the 11th.
    EXPECT_EQ(Utc(service->scheduled()[0].notification.fireTime),
              Utc(Local("Asia/Tokyo", "2026-06-11 20:00:00")));
    EXPECT_TRUE(display.shown.empty());
}

TEST_F(DesktopNotificationServiceTest, TheFireTimeNeverLiesInThePast) {
    auto service = Open();
    // One second late is enough to push the first firing to the next day.
    now = Local(BERLIN, "2026-06-10 20:00:01");
    service->SendNotification(Daily(Local(BERLIN, "2026-06-10 20:00:00")), "1");
    EXPECT_EQ(Utc(service->scheduled()[0].notification.fireTime), Utc(Local(BERLIN, "2026-06-11 20:00:00")));
    service->Poll();
    EXPECT_TRUE(display.shown.empty());
}

TEST_F(DesktopNotificationServiceTest, FiringsMissedWhileClosedAreShownOnce) {
    auto service = Open();
    service->SendNotification(Daily(Local(BERLIN, "2026-06-10 20:00:00")), "1");
    Notification once = Daily(Local(BERLIN, "2026-06-10 21:00:00"));
    // The second one fires a single time, so it has to leave the schedule afterwards.
    once.repeatsDaily = false;
    service->SendNotification(once, "1");

    // The daily one missed 20:00 on the 10th, 11th and 12th, yet these three count as one showing.
    // At 09:00 its next firing is still ahead on the same day.
    now = Local(BERLIN, "2026-06-13 09:00:00");
    service->Poll();
    service->Poll();
    EXPECT_EQ(display.shown, (std::vector<std::string>{"daily", "daily"}));  // the daily and the one-off
    ASSERT_EQ(service->scheduled().size(), 1u);
    EXPECT_EQ(Utc(service->scheduled()[0].notification.fireTime), Utc(Local(BERLIN, "2026-06-13 20:00:00")));
}

TEST_F(DesktopNotificationServiceTest, ALaterRunCancelsWhatAnEarlierRunScheduledAndShowed) {
    {
        // The inner scope ends the first run, so the second one can know of it only through the
        // file.
        auto first = Open();
        first->SendNotification(Daily(Local(BERLIN, "2026-06-10 20:00:00")), "1");
        now = Local(BERLIN, "2026-06-10 20:00:00");
        first->Poll();
        ASSERT_EQ(first->displayed(), (std::vector<std::uint32_t>{100}));
    }
    auto second = Open();
    ASSERT_EQ(second->scheduled().size(), 1u);
    EXPECT_EQ(second->badge(), 1);
    second->CancelAllScheduledNotifications();
    second->CancelAllDisplayedNotifications();
    second->ClearBadge();
    EXPECT_EQ(display.closed, (std::vector<std::uint32_t>{100}));

    // A third run proves that the cancellations were written to the file and not just applied in
    // memory.
    auto third = Open();
    EXPECT_TRUE(third->scheduled().empty());
    EXPECT_TRUE(third->displayed().empty());
    EXPECT_EQ(third->badge(), 0);
}

TEST_F(DesktopNotificationServiceTest, IdsShownInAnEarlierSessionAreForgottenNotClosed) {
    {
        auto first = Open();
        first->SendNotification(Daily(Local(BERLIN, "2026-06-10 20:00:00")), "1");
        now = Local(BERLIN, "2026-06-10 20:00:00");
        first->Poll();
    }
    // Changed between the runs, so the stored number comes from another session and must be
    // dropped without a close call.
    display.session = "boot-2";  // after a reboot the number may be another program's notification
    auto second = Open();
    second->CancelAllDisplayedNotifications();
    EXPECT_TRUE(display.closed.empty());
    EXPECT_TRUE(second->displayed().empty());
}

TEST_F(DesktopNotificationServiceTest, WithoutADisplayTheScheduleGoesOnAndNothingCountsAsShown) {
    // The firing is used up all the same: the next one is a day later, but neither the badge nor
    // the displayed list changes.
    display.available = false;
    auto service = Open();
    service->SendNotification(Daily(Local(BERLIN, "2026-06-10 20:00:00")), "1");
    now = Local(BERLIN, "2026-06-10 20:00:00");
    service->Poll();
    EXPECT_TRUE(service->displayed().empty());
    EXPECT_EQ(service->badge(), 0);
    EXPECT_EQ(Utc(service->scheduled()[0].notification.fireTime), Utc(Local(BERLIN, "2026-06-11 20:00:00")));
}

TEST_F(DesktopNotificationServiceTest, AnUnknownChannelOrAnUnreadableFileIsLoggedAndSchedulesNothing) {
    auto service = Open();
    // An unknown channel gives -1 and leaves the schedule empty.
    EXPECT_EQ(service->SendNotification(Daily(now), "7"), -1);
    EXPECT_TRUE(service->scheduled().empty());
    EXPECT_TRUE(log.Contains("no channel \"7\""));

    // This is valid JSON with an unusable entry: the id is text and the other fields are absent.
    std::ofstream(service->file(), std::ios::trunc) << "{\"scheduled\": [{\"id\": \"x\"}]}\n";
    auto reopened = Open();
    EXPECT_TRUE(reopened->scheduled().empty());
    EXPECT_TRUE(log.Contains("unreadable"));
    // After an unreadable file the service starts empty and still accepts new notifications, with
    // a positive id.
    EXPECT_GT(reopened->SendNotification(Daily(now), "1"), 0);
}

}  // namespace
