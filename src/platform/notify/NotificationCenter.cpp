/*
 * Keeps one process-wide service, clock and queue of delayed sends. SendAfter stamps a send with
 * its due engine time and hooks Tick into the current engine; Tick takes out what is due, and
 * Deliver builds each notification and passes it to the service, which is created at that point if
 * none is there yet. Without an engine the queue is skipped.
 */
#include "platform/notify/NotificationCenter.h"

#include <exception>
#include <vector>

#include "core/Log.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "platform/FrameHook.h"
#include "platform/notify/DesktopNotificationService.h"
#include "platform/notify/LibnotifyDisplay.h"

namespace platform {
namespace {

struct PendingSend {
    double due = 0;  // engine time, s
    std::function<Notification()> build;
    std::string channelId;
};

struct Center {
    std::shared_ptr<INotificationService> service;
    NotificationCenter::Clock clock;
    std::vector<PendingSend> pending;
    std::unique_ptr<FrameHook> hook;
    engine::Engine* hookedEngine = nullptr;
};

Center& C() {
    static Center center;
    return center;
}

// A standard exception from the builder or the service is logged and goes no further, so the other
// sends of the same tick still go out.
void Deliver(PendingSend& send) {
    try {
        NotificationCenter::service().SendNotification(send.build(), send.channelId);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[LocalNotification] send failed: ") + e.what());
    }
}

void Tick(double now) {
    Center& c = C();
    // Due sends leave the queue before the first is delivered: a builder that calls SendAfter
    // would change `pending` and invalidate an iterator still walking it.
    std::vector<PendingSend> due;
    for (auto it = c.pending.begin(); it != c.pending.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = c.pending.erase(it);
        } else {
            ++it;
        }
    }
    for (PendingSend& send : due)
        Deliver(send);
}

}  // namespace

INotificationService& NotificationCenter::service() {
    Center& c = C();
    if (!c.service) {
        // The service gets Now itself as its clock, not the clock set at present, so a later
        // SetClock reaches a service that already exists.
        auto desktop = std::make_shared<DesktopNotificationService>(
            engine::Application::persistentDataPath() / "notifications",
            std::make_unique<LibnotifyDisplay>(engine::Application::productName()), &NotificationCenter::Now);
        if (engine::Engine* e = engine::Engine::Current()) desktop->AttachTo(*e);
        c.service = std::move(desktop);
    }
    return *c.service;
}

void NotificationCenter::Use(std::shared_ptr<INotificationService> service) {
    C().service = std::move(service);
}

void NotificationCenter::SetClock(Clock clock) {
    C().clock = std::move(clock);
}

WallClock::time_point NotificationCenter::Now() {
    return C().clock ? C().clock() : WallClock::now();
}

void NotificationCenter::SendAfter(double seconds, std::function<Notification()> build,
                                   std::string channelId) {
    Center& c = C();
    engine::Engine* e = engine::Engine::Current();
    PendingSend send{0, std::move(build), std::move(channelId)};
    if (!e) {
        Deliver(send);
        return;
    }
    // The hook is attached once for an engine and reused by its later sends.
    if (c.hookedEngine != e) {
        c.hook = std::make_unique<FrameHook>();
        c.hook->Attach(*e, Tick);
        c.hookedEngine = e;
        c.pending.clear();  // sends waiting on an engine that is gone
    }
    // Queued at 12.5 with a delay of 1, a send is due at 13.5 and leaves on the first tick at or
    // after that.
    send.due = engine::Time::unscaledTime() + seconds;
    c.pending.push_back(std::move(send));
}

void NotificationCenter::ResetForTests() {
    Center& c = C();
    c.hook.reset();
    c.hookedEngine = nullptr;
    c.pending.clear();
    c.service.reset();
    c.clock = nullptr;
}

}  // namespace platform
