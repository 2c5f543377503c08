/*
 * Checks that with no session bus to be found the display reports itself unavailable, shows
 * nothing, and logs a single warning across three calls.
 */
#include "platform/notify/LibnotifyDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "core/Log.h"

namespace {

class ScopedUnset {
public:
    explicit ScopedUnset(const char* name) : _name(name) {
        // Copied at once, since unsetenv may invalidate the pointer getenv returned.
        if (const char* v = std::getenv(name)) _old = v;
        ::unsetenv(name);
    }
    ~ScopedUnset() {
        if (_old) ::setenv(_name, _old->c_str(), 1);
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

TEST(LibnotifyDisplayTest, WithoutASessionBusOneWarningAndNothingShown) {
    // A bus can also be found through the runtime directory, so both variables go before the
    // display is built.
    ScopedUnset bus("DBUS_SESSION_BUS_ADDRESS");
    ScopedUnset runtime("XDG_RUNTIME_DIR");
    engine::LogCapture log;
    platform::LibnotifyDisplay display("Game");
    platform::Notification n;
    n.title = "Game";
    n.text = "<b>&";

    EXPECT_FALSE(display.Available());
    EXPECT_FALSE(display.Show(n));
    display.Close(3);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_EQ(log.CountContaining("[LocalNotification] desktop notifications are off: no session bus"), 1);
}

}  // namespace
