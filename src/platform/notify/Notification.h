#pragma once
// What a local notification is made of, and the channel it goes out on.

#include <chrono>
#include <string>

namespace platform {

using WallClock = std::chrono::system_clock;

// Presentation flag of the notification service: each notification shown counts on the app's badge.
constexpr int PRESENTATION_BADGE = 2;

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
};

struct Notification {
    std::string title;
    std::string text;
    std::string smallIcon;  // icon names of the host's icon set
    std::string largeIcon;
    // The first firing. A daily notification keeps the local wall-clock time of day this reads at
    // the moment it is scheduled, and fires at that local time every day, across daylight-saving
    // and time-zone changes.
    WallClock::time_point fireTime;
    bool repeatsDaily = false;
    // Closed when the player clicks it; otherwise it stays until dismissed.
    bool autoCancel = true;
};

}  // namespace platform
