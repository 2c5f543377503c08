#include "shell/LocalNotification.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/records/PlayerData.h"
#include "engine/store/KeyValueStore.h"
#include "platform/notify/LocalNotificationDesktop.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/notify/NotifyTestSupport.h"
#include "support/TempDir.h"

namespace {

using namespace notifytest;
using platform::DesktopNotificationService;
using platform::NotificationCenter;
using torqly::LocalNotification;
using torqly::PlayerData;

constexpr const char* BERLIN = "Europe/Berlin";

// Records the service calls in order.
class RecordingService final : public platform::INotificationService {
public:
    std::vector<std::string> calls;
    std::vector<platform::Notification> sent;

    void Initialize(const platform::NotificationChannel& c, int presentation) override {
        // Packs the channel and the presentation value into one text: id, name and description "1"
        // with presentation 2 give "Initialize 1/1/1 2".
        calls.push_back("Initialize " + c.id + "/" + c.name + "/" + c.description + " " +
                        std::to_string(presentation));
    }
    void CancelAllScheduledNotifications() override { calls.push_back("CancelScheduled"); }
    void CancelAllDisplayedNotifications() override { calls.push_back("CancelDisplayed"); }
    void ClearBadge() override { calls.push_back("ClearBadge"); }
    void RequestPermission() override { calls.push_back("RequestPermission"); }
    int SendNotification(const platform::Notification& n, const std::string& channelId) override {
        calls.push_back("Send " + channelId);
        sent.push_back(n);
        // Ids count up from 1, being the size of the list after the new entry.
        return static_cast<int>(sent.size());
    }
};

// Player records in a store of their own folder; no engine runs, so sends go out at once.
class LocalNotificationTest : public ::testing::Test {
protected:
    LocalNotificationTest() {
        // Cached records are dropped before the store is reopened in the temporary folder, so they
        // are read from an empty store. The members declared below already exist when this body
        // runs.
        PlayerData::Reset();
        engine::KeyValueStore::ResetDefault();
        engine::KeyValueStore::OpenDefault(records.str());
        NotificationCenter::ResetForTests();
        NotificationCenter::SetClock([this] { return now; });
    }
    ~LocalNotificationTest() override {
        // The clock lambda holds a pointer to this fixture, so it has to be removed before the
        // fixture is gone.
        NotificationCenter::ResetForTests();
        PlayerData::Reset();
        engine::KeyValueStore::ResetDefault();
    }

    ScopedTimeZone tz{BERLIN};
    testsupport::TempDir records;
    // One minute before the reminder hour, so the next 20:00 falls on the same day.
    WallClock::time_point now = Local(BERLIN, "2026-06-10 19:59:00");
};

TEST_F(LocalNotificationTest, EachLaunchClearsThenSchedulesAndAsksOnLaunchesOneSixAndEleven) {
    // Covers both sides of each asking launch. Launch 16 would continue the step of five but must
    // not ask, and neither must 0.
    for (int launch = 0; launch <= 16; ++launch) {
        auto service = std::make_shared<RecordingService>();
        NotificationCenter::Use(service);
        PlayerData::countInfo().launchTime = launch;
        LocalNotification().Start();

        bool ask = launch == 1 || launch == 6 || launch == 11;
        std::vector<std::string> expected = {"Initialize 1/1/1 2", "CancelScheduled", "CancelDisplayed",
                                             "ClearBadge"};
        if (ask) expected.push_back("RequestPermission");
        expected.push_back("Send 1");
        EXPECT_EQ(service->calls, expected) << "launch " << launch;
    }
}

TEST_F(LocalNotificationTest, TheReminderIsTheDailyTwentyOClockMessage) {
    auto service = std::make_shared<RecordingService>();
    NotificationCenter::Use(service);
    LocalNotification ln;
    EXPECT_EQ(ln.hour, 20);
    ln.Start();
    ASSERT_EQ(service->sent.size(), 1u);
    EXPECT_EQ(service->sent[0].text, "🔩🔩🔩Play Torqly and take a break!😁😁😁");
    EXPECT_TRUE(service->sent[0].repeatsDaily);
    EXPECT_EQ(Utc(service->sent[0].fireTime), Utc(Local(BERLIN, "2026-06-10 20:00:00")));
    // The game's own icon file by full path: a desktop notification daemon shows files, not the
    // name of an Android resource.
    const std::filesystem::path icon = service->sent[0].smallIcon;
    EXPECT_TRUE(icon.is_absolute() && std::filesystem::is_regular_file(icon)) << icon;
    EXPECT_EQ(icon.filename(), "AppIcon.png");
    EXPECT_EQ(service->sent[0].largeIcon, service->sent[0].smallIcon);
}

TEST_F(LocalNotificationTest, ALaunchTakesDownWhatTheLastLaunchShowedAndLeavesOneReminder) {
    testsupport::TempDir folder;
    DisplayLog display;
    auto launch = [&] {
        // Both launches share the folder and the display log but get a service of their own, so
        // the second learns of the first one's reminder only through the folder.
        auto service = std::make_shared<DesktopNotificationService>(
            folder.path(), std::make_unique<RecordingDisplay>(display), &NotificationCenter::Now);
        NotificationCenter::Use(service);
        ++PlayerData::countInfo().launchTime;
        LocalNotification().Start();
        return service;
    };

    auto first = launch();
    now = Local(BERLIN, "2026-06-10 20:00:00");
    first->Poll();
    ASSERT_EQ(display.shown.size(), 1u);
    ASSERT_EQ(first->badge(), 1);
    first.reset();

    now = Local(BERLIN, "2026-06-11 09:00:00");
    auto second = launch();
    // The single reminder shown at 20:00 has id 100. The second launch must close exactly that
    // one, although a different service object displayed it.
    EXPECT_EQ(display.closed, (std::vector<std::uint32_t>{100}));
    EXPECT_TRUE(second->displayed().empty());
    EXPECT_EQ(second->badge(), 0);
    ASSERT_EQ(second->scheduled().size(), 1u);
    // At 09:00 the next 20:00 is still ahead on the same day, and the old schedule has been
    // replaced rather than added to.
    EXPECT_EQ(Utc(second->scheduled()[0].notification.fireTime), Utc(Local(BERLIN, "2026-06-11 20:00:00")));
}

}  // namespace
