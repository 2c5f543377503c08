#include "platform/notify/LocalNotificationDesktop.h"

#include <chrono>

#include "engine/Application.h"
#include "platform/notify/LocalTime.h"
#include "platform/notify/NotificationCenter.h"

namespace platform {

LocalNotificationDesktop::LocalNotificationDesktop(std::string channelId, std::string icon)
    : _channelId(std::move(channelId)), _icon(std::move(icon)) {}

WallClock::time_point LocalNotificationDesktop::FireTime(int hour, WallClock::time_point now) {
    RefreshTimeZone();
    // Hour 9 becomes second 32400: asked at 08:00 this gives today's 09:00, at 10:00 tomorrow's.
    return NextLocalTime(now, hour * 3600);
}

Notification LocalNotificationDesktop::Build(const std::string& msg) const {
    Notification n;
    n.title = engine::Application::productName();
    n.text = msg;
    n.smallIcon = _icon;
    n.largeIcon = _icon;
    n.autoCancel = true;
    return n;
}

void LocalNotificationDesktop::Send(int hour, const std::string& msg) {
    Notification n = Build(msg);
    n.repeatsDaily = true;
    // The builder captures copies and not `this`, so the reminder object may be gone when it runs.
    NotificationCenter::SendAfter(
        SEND_DELAY,
        [n, hour]() mutable {
            n.fireTime = FireTime(hour, NotificationCenter::Now());
            return n;
        },
        _channelId);
}

void LocalNotificationDesktop::Test(const std::string& msg) {
    Notification n = Build(msg);
    n.fireTime = NotificationCenter::Now() + std::chrono::minutes(1);
    NotificationCenter::service().SendNotification(n, _channelId);
}

}  // namespace platform
