#pragma once
// The game's reminder on the host's notification service: one implementation per host.

#include <string>

namespace platform {

class ILocalNotification {
public:
    virtual ~ILocalNotification() = default;
    // Schedules the daily notification at `hour` o'clock local time with text `msg`.
    virtual void Send(int hour, const std::string& msg) = 0;
    // A one-off notification with text `msg`, one minute from now.
    virtual void Test(const std::string& msg) = 0;
};

}  // namespace platform
