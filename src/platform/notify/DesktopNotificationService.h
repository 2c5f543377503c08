#pragma once
// The desktop's local-notification service. The channels, the schedule, the notifications on
// screen (by the display's ids) and the badge count are kept in "schedule.json" in its folder, so
// a later run can cancel what an earlier one scheduled or showed. A desktop has no alarm service:
// a scheduled notification is shown only while the game runs, by Poll at its fire time (a firing
// missed while the game was closed or the machine slept is shown once, late). A daily
// notification then moves to the next day at the same local wall-clock time, and its fire time
// follows a time-zone change made while it waits. Main thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/FrameHook.h"
#include "platform/notify/INotificationService.h"

namespace engine {
class Engine;
}

namespace platform {

class DesktopNotificationService final : public INotificationService {
public:
    // Where notifications appear on screen.
    class Display {
    public:
        virtual ~Display() = default;
        // Whether notifications can be shown now.
        virtual bool Available() = 0;
        // Puts it on screen; its id, or nothing when it could not be shown.
        virtual std::optional<std::uint32_t> Show(const Notification& notification) = 0;
        // Takes a notification shown earlier (also by an earlier run) off the screen.
        virtual void Close(std::uint32_t id) = 0;
        // Names the display's lifetime (the login session): ids shown under another session belong
        // to a server that has gone, and the same numbers may now be another program's.
        virtual std::string Session() = 0;
    };
    using Clock = std::function<WallClock::time_point()>;

    struct Scheduled {
        int id = 0;
        std::string channel;
        Notification notification;          // fireTime: the next firing
        int secondOfDay = 0;                // a daily notification's local wall-clock time
        WallClock::time_point lastFired{};  // in this run
    };

    static constexpr const char* FILE_NAME = "schedule.json";
    static constexpr double POLL_INTERVAL = 1;  // s of engine time between polls

    // Loads what earlier runs left in `folder`; an unreadable file is logged and starts empty.
    DesktopNotificationService(std::filesystem::path folder, std::unique_ptr<Display> display, Clock clock);
    ~DesktopNotificationService() override;

    void AttachTo(engine::Engine& engine);
    // Shows what is due and moves daily notifications on; re-reads the time zone first.
    void Poll();

    void Initialize(const NotificationChannel& channel, int presentation) override;
    void CancelAllScheduledNotifications() override;
    void CancelAllDisplayedNotifications() override;
    void ClearBadge() override;
    void RequestPermission() override;
    int SendNotification(const Notification& notification, const std::string& channelId) override;

    const std::vector<Scheduled>& scheduled() const;
    const std::vector<std::uint32_t>& displayed() const;
    int badge() const;
    const std::filesystem::path& file() const;

private:
    struct State;
    void Save() const;
    std::optional<std::uint32_t> ShowGuarded(const Notification& notification);
    // Keeps the id of a notification put on screen (nothing when it was not).
    void Shown(std::optional<std::uint32_t> id);
    std::unique_ptr<State> _state;
    std::unique_ptr<Display> _display;
    Clock _clock;
    FrameHook _hook;
    double _lastPoll = -1e300;
};

}  // namespace platform
