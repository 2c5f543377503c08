#pragma once
// The notification service's class-wide face: the host's INotificationService (the desktop one
// over the data folder and libnotify unless one was installed), the wall clock it reads, and sends
// that wait a while on engine time. Created on first use; main thread.

#include <functional>
#include <memory>
#include <string>

#include "platform/notify/INotificationService.h"

namespace platform {

class NotificationCenter {
public:
    using Clock = std::function<WallClock::time_point()>;

    // The service; on first use the desktop one, kept in "notifications" under the persistent data
    // folder and polled by the current engine.
    static INotificationService& service();
    // Installs a service (a phone host's, a test's).
    static void Use(std::shared_ptr<INotificationService> service);

    // The wall clock of the notifications; nullptr restores the system clock.
    static void SetClock(Clock clock);
    static WallClock::time_point Now();

    // After `seconds` of engine time, builds the notification (so its fire time is taken then) and
    // sends it on the channel. Pending sends outlive their caller; without a running engine the
    // send happens at once.
    static void SendAfter(double seconds, std::function<Notification()> build, std::string channelId);

    static void ResetForTests();
};

}  // namespace platform
