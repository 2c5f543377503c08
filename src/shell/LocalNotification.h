#pragma once
// The daily reminder: at each launch clears what earlier launches scheduled or showed, asks for
// permission to notify on launches 1, 6 and 11, and schedules one notification every day at 20:00
// local time. Made and started once per launch by start-up, after the launch count was raised.

#include <memory>
#include <string>

#include "platform/notify/ILocalNotification.h"

namespace torqly {

class LocalNotification {
public:
    static constexpr const char* CHANNEL_ID = "1";
    // The game's icon under the resource root, handed to the desktop's notifications by full path.
    static constexpr const char* ICON_FILE = "SpriteAtlas/AppIcon.png";

    // ln: the host's reminder (the desktop one, with the game's icon file when it is there).
    LocalNotification();
    explicit LocalNotification(std::unique_ptr<platform::ILocalNotification> reminder);

    const int hour = 20;  // local o'clock
    const std::string msg = "🔩🔩🔩Play Torqly and take a break!😁😁😁";
    std::unique_ptr<platform::ILocalNotification> ln;

    // Clears the service, asks for permission on the listed launches, then schedules the reminder.
    void Start();
    // A one-off reminder one minute from now.
    void TestSend();
    // Full path of ICON_FILE; empty when the resources hold none.
    static std::string IconPath();

private:
    void Init();
};

}  // namespace torqly
