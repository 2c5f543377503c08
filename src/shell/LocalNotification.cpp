#include "shell/LocalNotification.h"

#include <filesystem>
#include <system_error>

#include "data/records/CountInfo.h"
#include "data/records/PlayerData.h"
#include "engine/Resources.h"
#include "platform/notify/LocalNotificationDesktop.h"
#include "platform/notify/NotificationCenter.h"

namespace torqly {

LocalNotification::LocalNotification()
    : LocalNotification(std::make_unique<platform::LocalNotificationDesktop>(CHANNEL_ID, IconPath())) {}

std::string LocalNotification::IconPath() {
    auto file = engine::Resources::Find(ICON_FILE);
    if (!file) return {};
    std::error_code ec;
    auto full = std::filesystem::absolute(*file, ec);
    return ec ? file->string() : full.lexically_normal().string();
}

LocalNotification::LocalNotification(std::unique_ptr<platform::ILocalNotification> reminder)
    : ln(std::move(reminder)) {}

void LocalNotification::Init() {
    platform::INotificationService& service = platform::NotificationCenter::service();
    service.Initialize({CHANNEL_ID, "1", "1"}, platform::PRESENTATION_BADGE);
    service.CancelAllScheduledNotifications();
    service.CancelAllDisplayedNotifications();
    service.ClearBadge();
    std::int32_t launch = PlayerData::countInfo().launchTime;
    // Launch 6 gives 6 % 5 == 1 and asks; 16 gives 1 as well but is over 14, so the asking ends
    // after launch 11.
    if (launch % 5 == 1 && launch <= 14) service.RequestPermission();
}

void LocalNotification::Start() {
    // Must come before Send: cancelling afterwards could remove the reminder just scheduled.
    Init();
    ln->Send(hour, msg);
}

void LocalNotification::TestSend() {
    ln->Test(msg);
}

}  // namespace torqly
