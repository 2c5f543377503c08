#include "platform/notify/LibnotifyDisplay.h"

#include <dlfcn.h>
#include <libnotify/notify.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <type_traits>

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

// libnotify and its GLib closure are opened with the first notification, not at start-up: most runs
// never show one. The library is never closed (GLib does not support being unloaded).
struct Notify {
    decltype(&::notify_init) init = nullptr;
    decltype(&::notify_uninit) uninit = nullptr;
    decltype(&::notify_get_server_info) serverInfo = nullptr;
    decltype(&::notify_notification_new) newNotification = nullptr;
    decltype(&::notify_notification_set_hint) setHint = nullptr;
    decltype(&::notify_notification_show) show = nullptr;
    decltype(&::notify_notification_close) close = nullptr;
    decltype(&::g_free) free = nullptr;
    decltype(&::g_error_free) errorFree = nullptr;
    decltype(&::g_markup_escape_text) escape = nullptr;
    decltype(&::g_variant_new_boolean) newBoolean = nullptr;
    decltype(&::g_object_get) objectGet = nullptr;
    decltype(&::g_object_set) objectSet = nullptr;
    decltype(&::g_object_unref) unref = nullptr;
    std::string error;  // why it cannot be used; empty when every function was found
};

constexpr const char* LIBNOTIFY = "libnotify.so.4";

Notify LoadNotify() {
    Notify n;
    void* handle = ::dlopen(LIBNOTIFY, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* e = ::dlerror();
        n.error = std::string(LIBNOTIFY) + " could not be loaded (" + (e ? e : "dlopen failed") + ")";
        return n;
    }
    // The handle also finds the GLib functions: its dependencies are searched with it.
    auto find = [&](auto& slot, const char* name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(::dlsym(handle, name));
        if (!slot && n.error.empty()) n.error = std::string(LIBNOTIFY) + " has no " + name;
    };
    find(n.init, "notify_init");
    find(n.uninit, "notify_uninit");
    find(n.serverInfo, "notify_get_server_info");
    find(n.newNotification, "notify_notification_new");
    find(n.setHint, "notify_notification_set_hint");
    find(n.show, "notify_notification_show");
    find(n.close, "notify_notification_close");
    find(n.free, "g_free");
    find(n.errorFree, "g_error_free");
    find(n.escape, "g_markup_escape_text");
    find(n.newBoolean, "g_variant_new_boolean");
    find(n.objectGet, "g_object_get");
    find(n.objectSet, "g_object_set");
    find(n.unref, "g_object_unref");
    return n;
}

const Notify& Lib() {
    static const Notify notify = LoadNotify();
    return notify;
}

std::string TakeError(GError* error) {
    std::string text = error && error->message ? error->message : "unknown error";
    if (error) Lib().errorFree(error);
    return text;
}

}  // namespace

LibnotifyDisplay::LibnotifyDisplay(std::string appName) : _appName(std::move(appName)) {}

LibnotifyDisplay::~LibnotifyDisplay() {
    if (_inited) Lib().uninit();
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
    const Notify& lib = Lib();
    if (!lib.error.empty()) {
        WarnOnce(lib.error);
        return false;
    }
    if (!_inited) _inited = lib.init(_appName.c_str());
    if (!_inited) {
        WarnOnce("libnotify could not start");
        return false;
    }
    char* name = nullptr;
    if (!lib.serverInfo(&name, nullptr, nullptr, nullptr)) {
        WarnOnce("no notification daemon");
        return false;
    }
    lib.free(name);
    return true;
}

std::optional<std::uint32_t> LibnotifyDisplay::Show(const Notification& notification) {
    if (!Available()) return std::nullopt;
    const Notify& lib = Lib();
    // The body may carry markup on most servers; the text is shown as written.
    gchar* body = lib.escape(notification.text.c_str(), -1);
    const char* icon = notification.smallIcon.empty() ? nullptr : notification.smallIcon.c_str();
    NotifyNotification* n = lib.newNotification(notification.title.c_str(), body, icon);
    lib.free(body);
    // A resident notification stays after its action was clicked.
    lib.setHint(n, "resident", lib.newBoolean(!notification.autoCancel));
    GError* error = nullptr;
    std::optional<std::uint32_t> id;
    if (lib.show(n, &error)) {
        gint value = 0;
        lib.objectGet(n, "id", &value, nullptr);
        if (value > 0) id = static_cast<std::uint32_t>(value);
    } else {
        WarnOnce(TakeError(error));
    }
    lib.unref(n);
    return id;
}

void LibnotifyDisplay::Close(std::uint32_t id) {
    if (!Available()) return;
    const Notify& lib = Lib();
    NotifyNotification* n = lib.newNotification("", nullptr, nullptr);
    lib.objectSet(n, "id", static_cast<gint>(id), nullptr);
    GError* error = nullptr;
    // An id the server no longer shows answers with an error; nothing is left to close then.
    if (!lib.close(n, &error) && error) lib.errorFree(error);
    lib.unref(n);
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
