#pragma once
// Desktop notifications through the session's notification server (libnotify over D-Bus). Without
// a session bus or a server one warning line says so, the first time it matters; notifications
// then simply do not appear, and a server that starts later is used. libnotify itself is opened with
// the first notification that needs it (a missing library is one more such warning).

#include <cstdint>
#include <optional>
#include <string>

#include "platform/notify/DesktopNotificationService.h"

namespace platform {

class LibnotifyDisplay final : public DesktopNotificationService::Display {
public:
    // appName: the sender name the server shows.
    explicit LibnotifyDisplay(std::string appName);
    ~LibnotifyDisplay() override;
    LibnotifyDisplay(const LibnotifyDisplay&) = delete;
    LibnotifyDisplay& operator=(const LibnotifyDisplay&) = delete;

    bool Available() override;
    std::optional<std::uint32_t> Show(const Notification& notification) override;
    void Close(std::uint32_t id) override;
    // The boot and the session bus: a server outlives neither.
    std::string Session() override;

private:
    void WarnOnce(const std::string& why);
    std::string _appName;
    bool _inited = false;
    bool _warned = false;
};

}  // namespace platform
