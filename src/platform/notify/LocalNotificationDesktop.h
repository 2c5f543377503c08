#pragma once
// The desktop's game reminder: a daily notification titled with the product name, sent to the
// notification service one second (engine time) after Send, with its fire time taken at that
// moment, so it never lies in the past.

#include <string>

#include "platform/notify/ILocalNotification.h"
#include "platform/notify/Notification.h"

namespace platform {

class LocalNotificationDesktop final : public ILocalNotification {
public:
    static constexpr double SEND_DELAY = 1;  // s of engine time
    // channelId: the registered channel the notifications go out on. icon: the game's icon as an
    // absolute PNG path (a desktop notification daemon shows files or themed icon names, and the
    // game is in no icon theme); empty: no icon.
    explicit LocalNotificationDesktop(std::string channelId, std::string icon = {});

    void Send(int hour, const std::string& msg) override;
    void Test(const std::string& msg) override;

    // Today at `hour` o'clock local time, or tomorrow's when that is earlier than `now`.
    static WallClock::time_point FireTime(int hour, WallClock::time_point now);

private:
    Notification Build(const std::string& msg) const;
    std::string _channelId;
    std::string _icon;
};

}  // namespace platform
