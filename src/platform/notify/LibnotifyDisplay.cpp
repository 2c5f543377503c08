/*
 * Shows and closes notifications through libnotify. Show and Close both go through Available
 * first, which looks for a session bus, starts libnotify on demand and queries the server on each
 * call, so the answer can change between two calls. Failures to start or to show share one warning
 * per object, and later ones stay silent.
 */
#include "platform/notify/LibnotifyDisplay.h"

#include <libnotify/notify.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/Log.h"

namespace platform {
namespace {

// GLib would otherwise try to start a bus of its own (dbus-launch) when the session has none.
bool SessionBusPresent() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    // Without an address variable, a "bus" entry in the runtime folder counts as a session bus.
    // The error_code overload turns a failed lookup into false instead of an exception.
    return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}

// Takes ownership of the error: the text is copied before the error is freed, so the caller must
// not use the pointer afterwards. Null gives "unknown error".
std::string TakeError(GError* error) {
    std::string text = error && error->message ? error->message : "unknown error";
    if (error) g_error_free(error);
    return text;
}

}  // namespace

LibnotifyDisplay::LibnotifyDisplay(std::string appName) : _appName(std::move(appName)) {}

LibnotifyDisplay::~LibnotifyDisplay() {
    if (_inited) notify_uninit();
}

void LibnotifyDisplay::WarnOnce(const std::string& why) {
    if (_warned) return;
    _warned = true;
    engine::Log::Warning("[LocalNotification] desktop notifications are off: " + why);
}

bool LibnotifyDisplay::Available() {
    if (!SessionBusPresent()) {
        WarnOnce("no session bus");
        return false;
    }
    // A failed start leaves the flag false, so the next call tries again.
    if (!_inited) _inited = notify_init(_appName.c_str());
    if (!_inited) {
        WarnOnce("libnotify could not start");
        return false;
    }
    char* name = nullptr;
    if (!notify_get_server_info(&name, nullptr, nullptr, nullptr)) {
        WarnOnce("no notification daemon");
        return false;
    }
    // libnotify allocates the name for the caller, who frees it; only the success of the query
    // matters here.
    g_free(name);
    return true;
}

std::optional<std::uint32_t> LibnotifyDisplay::Show(const Notification& notification) {
    if (!Available()) return std::nullopt;
    // The body may carry markup on most servers; the text is shown as written.
    gchar* body = g_markup_escape_text(notification.text.c_str(), -1);
    const char* icon = notification.smallIcon.empty() ? nullptr : notification.smallIcon.c_str();
    NotifyNotification* n = notify_notification_new(notification.title.c_str(), body, icon);
    g_free(body);
    // A resident notification stays after its action was clicked.
    notify_notification_set_hint(n, "resident", g_variant_new_boolean(!notification.autoCancel));
    GError* error = nullptr;
    std::optional<std::uint32_t> id;
    if (notify_notification_show(n, &error)) {
        gint value = 0;
        g_object_get(n, "id", &value, nullptr);
        if (value > 0) id = static_cast<std::uint32_t>(value);
    } else {
        WarnOnce(TakeError(error));
    }
    // This drops only the local object; the notification on screen is the server's and is
    // addressed by its id from now on.
    g_object_unref(n);
    return id;
}

void LibnotifyDisplay::Close(std::uint32_t id) {
    if (!Available()) return;
    NotifyNotification* n = notify_notification_new("", nullptr, nullptr);
    // Closing needs nothing but the id, so a blank object that is never shown is given the number
    // of the earlier notification.
    g_object_set(n, "id", static_cast<gint>(id), nullptr);
    GError* error = nullptr;
    // An id the server no longer shows answers with an error; nothing is left to close then.
    if (!notify_notification_close(n, &error) && error) g_error_free(error);
    g_object_unref(n);
}

std::string LibnotifyDisplay::Session() {
    std::string boot;
    std::ifstream("/proc/sys/kernel/random/boot_id") >> boot;
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An empty bus address counts as unset and falls back to the runtime folder; with neither, the
    // name is the boot id and a space.
    return boot + " " + (address && *address ? address : runtime ? runtime : "");
}

}  // namespace platform
