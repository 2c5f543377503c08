#include "platform/notify/LocalNotificationDesktop.h"

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/notify/NotifyTestSupport.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

using namespace notifytest;
using platform::DesktopNotificationService;
using platform::LocalNotificationDesktop;
using platform::NotificationCenter;

constexpr const char* BERLIN = "Europe/Berlin";

class LocalNotificationDesktopTest : public testsupport::EngineFixture {
protected:
    LocalNotificationDesktopTest() {
        NotificationCenter::ResetForTests();
        // The lambda reads the fixture's now through this, so the clock must not be called once
        // the fixture is gone.
        NotificationCenter::SetClock([this] { return now; });
        service = std::make_shared<DesktopNotificationService>(
            dir.path(), std::make_unique<RecordingDisplay>(display), &NotificationCenter::Now);
        service->AttachTo(eng());
        service->Initialize({"1", "1", "1"}, platform::PRESENTATION_BADGE);
        NotificationCenter::Use(service);
        engine::Application::SetProductName("Reminder Game");
    }
    ~LocalNotificationDesktopTest() override {
        NotificationCenter::ResetForTests();
        engine::Application::SetProductName("");
    }

    ScopedTimeZone tz{BERLIN};
    testsupport::TempDir dir;
    DisplayLog display;
    WallClock::time_point now = Local(BERLIN, "2026-06-10 19:59:59");
    std::shared_ptr<DesktopNotificationService> service;
};

TEST_F(LocalNotificationDesktopTest, TheDailyReminderGoesOutASecondLaterWithItsFireTimeTakenThen) {
    LocalNotificationDesktop reminder("1", "/opt/game/icon.png");
    reminder.Send(20, "come back");
    Advance(0.9);
    EXPECT_TRUE(service->scheduled().empty());

    // The second passes 20:00: a fire time taken at Send would already lie in the past.
    now = Local(BERLIN, "2026-06-10 20:00:00") + std::chrono::milliseconds(400);
    Advance(0.2);
    ASSERT_EQ(service->scheduled().size(), 1u);
    const DesktopNotificationService::Scheduled& s = service->scheduled()[0];
    EXPECT_EQ(s.channel, "1");
    EXPECT_EQ(s.notification.title, "Reminder Game");
    EXPECT_EQ(s.notification.text, "come back");
    EXPECT_EQ(s.notification.smallIcon, "/opt/game/icon.png");
    EXPECT_EQ(s.notification.largeIcon, "/opt/game/icon.png");
    EXPECT_TRUE(s.notification.repeatsDaily);
    EXPECT_EQ(Utc(s.notification.fireTime), Utc(Local(BERLIN, "2026-06-11 20:00:00")));
    Advance(2);
    EXPECT_TRUE(display.shown.empty());
}

TEST_F(LocalNotificationDesktopTest, TheTestReminderFiresOnceAMinuteLater) {
    LocalNotificationDesktop("1").Test("test");
    ASSERT_EQ(service->scheduled().size(), 1u);
    EXPECT_FALSE(service->scheduled()[0].notification.repeatsDaily);
    // 59 seconds after the call is still too early; the sixtieth second makes it due.
    now += std::chrono::seconds(59);
    Advance(1.5);
    EXPECT_TRUE(display.shown.empty());
    now += std::chrono::seconds(1);
    Advance(1.5);
    EXPECT_EQ(display.shown, (std::vector<std::string>{"test"}));
    EXPECT_TRUE(service->scheduled().empty());
}

}  // namespace
