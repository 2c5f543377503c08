#pragma once
// The host's local-notification service: a registered channel, notifications scheduled on it,
// notifications on screen and the app's badge. One implementation per host; main thread.

#include <string>

#include "platform/notify/Notification.h"

namespace platform {

class INotificationService {
public:
    virtual ~INotificationService() = default;
    // Registers the channel and sets the presentation flags (PRESENTATION_BADGE).
    virtual void Initialize(const NotificationChannel& channel, int presentation) = 0;
    virtual void CancelAllScheduledNotifications() = 0;
    // Removes the app's notifications that are on screen, also those of earlier runs.
    virtual void CancelAllDisplayedNotifications() = 0;
    virtual void ClearBadge() = 0;
    // Asks the player to allow notifications; the answer is not reported.
    virtual void RequestPermission() = 0;
    // Schedules the notification on a registered channel. Returns its id, or -1 when the channel is
    // not registered (logged; nothing is scheduled).
    virtual int SendNotification(const Notification& notification, const std::string& channelId) = 0;
};

}  // namespace platform
