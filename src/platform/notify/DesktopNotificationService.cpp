#include "platform/notify/DesktopNotificationService.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "engine/Engine.h"
#include "platform/StateFile.h"
#include "platform/notify/LocalTime.h"

namespace platform {

// Everything but the file path is saved. A new field needs a line in Save and one in the
// constructor.
struct DesktopNotificationService::State {
    std::filesystem::path file;
    std::vector<NotificationChannel> channels;
    int presentation = 0;
    std::vector<Scheduled> scheduled;
    std::vector<std::uint32_t> displayed;  // display ids, oldest first
    std::string displayedSession;          // the display session those ids belong to
    int badge = 0;
    // Saved as well, so numbering goes on after a restart instead of repeating ids that are still
    // scheduled.
    int nextId = 1;
};

using Scheduled = DesktopNotificationService::Scheduled;

namespace {

using nlohmann::json;

// Fractions of a second are dropped, so a time reloaded from the file can be slightly earlier than
// the one scheduled.
long long ToSeconds(WallClock::time_point t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

WallClock::time_point FromSeconds(long long s) {
    return WallClock::time_point(std::chrono::seconds(s));
}

json ToJson(const Scheduled& s) {
    const Notification& n = s.notification;
    return {{"id", s.id},
            {"channel", s.channel},
            {"title", n.title},
            {"text", n.text},
            {"smallIcon", n.smallIcon},
            {"largeIcon", n.largeIcon},
            {"fireTime", ToSeconds(n.fireTime)},
            {"repeatsDaily", n.repeatsDaily},
            {"secondOfDay", s.secondOfDay},
            {"autoCancel", n.autoCancel}};
}

// The keys read with at() are required: if one is missing it throws, and the constructor then
// gives up the whole file. The others fall back to defaults.
Scheduled FromJson(const json& j) {
    Scheduled s;
    s.id = j.at("id").get<int>();
    s.channel = j.at("channel").get<std::string>();
    Notification& n = s.notification;
    n.title = j.at("title").get<std::string>();
    n.text = j.at("text").get<std::string>();
    n.smallIcon = j.value("smallIcon", "");
    n.largeIcon = j.value("largeIcon", "");
    n.fireTime = FromSeconds(j.at("fireTime").get<long long>());
    n.repeatsDaily = j.value("repeatsDaily", false);
    n.autoCancel = j.value("autoCancel", true);
    // A damaged value is pulled into the day's range, so the daily search gets a second that
    // exists.
    s.secondOfDay = std::clamp(j.value("secondOfDay", 0), 0, SECONDS_PER_DAY - 1);
    return s;
}

}  // namespace

DesktopNotificationService::DesktopNotificationService(std::filesystem::path folder,
                                                       std::unique_ptr<Display> display, Clock clock)
    : _state(std::make_unique<State>()),
      _display(std::move(display)),
      _clock(clock ? std::move(clock) : Clock([] { return WallClock::now(); })) {
    _state->file = folder / FILE_NAME;
    // Missing, empty or unreadable: no schedule yet.
    std::optional<std::string> text = StateFile::Read(_state->file);
    if (!text) return;
    try {
        json j = json::parse(*text);
        for (const json& c : j.value("channels", json::array()))
            _state->channels.push_back(
                {c.at("id").get<std::string>(), c.value("name", ""), c.value("description", "")});
        _state->presentation = j.value("presentation", 0);
        for (const json& s : j.value("scheduled", json::array()))
            _state->scheduled.push_back(FromJson(s));
        _state->displayed = j.value("displayed", std::vector<std::uint32_t>{});
        _state->displayedSession = j.value("displayedSession", "");
        _state->badge = j.value("badge", 0);
        _state->nextId = std::max(1, j.value("nextId", 1));
    } catch (const std::exception& e) {
        engine::Log::Warning("[LocalNotification] unreadable " + _state->file.string() +
                             ", starting empty: " + e.what());
        State fresh;
        fresh.file = _state->file;
        *_state = std::move(fresh);
    }
}

DesktopNotificationService::~DesktopNotificationService() = default;

void DesktopNotificationService::Save() const {
    json j;
    j["channels"] = json::array();
    for (const NotificationChannel& c : _state->channels)
        j["channels"].push_back({{"id", c.id}, {"name", c.name}, {"description", c.description}});
    j["presentation"] = _state->presentation;
    j["scheduled"] = json::array();
    for (const Scheduled& s : _state->scheduled)
        j["scheduled"].push_back(ToJson(s));
    j["displayed"] = _state->displayed;
    j["displayedSession"] = _state->displayedSession;
    j["badge"] = _state->badge;
    j["nextId"] = _state->nextId;
    // A failed write is logged and leaves the last good schedule; the one in memory stays valid for this run.
    StateFile::Write(_state->file, j.dump(-1, ' ', false, json::error_handler_t::replace) + "\n");
}

void DesktopNotificationService::AttachTo(engine::Engine& engine) {
    _hook.Attach(engine, [this](double now) {
        // The hook brings a time each frame; this thins the polls to one per POLL_INTERVAL.
        if (now - _lastPoll < POLL_INTERVAL) return;
        _lastPoll = now;
        Poll();
    });
}

// Works in two passes: the first settles the schedule and saves it, the second shows what was due.
// An entry is thus already gone or moved on in the file when it appears, and a run that ends in
// between does not repeat it.
void DesktopNotificationService::Poll() {
    RefreshTimeZone();
    WallClock::time_point now = _clock();
    bool changed = false;
    std::vector<Scheduled> due;
    for (auto it = _state->scheduled.begin(); it != _state->scheduled.end();) {
        Notification& n = it->notification;
        if (n.fireTime <= now) {
            // Copied before the entry changes, so the display gets the time that was due and not
            // the next one.
            due.push_back(*it);
            if (!n.repeatsDaily) {
                // erase gives back the following entry, so the loop must not step forward again.
                it = _state->scheduled.erase(it);
                changed = true;
                continue;
            }
            // Strictly after this firing, so one firing is shown once; a run of missed days only once.
            it->lastFired = std::max(now, n.fireTime);
            // Missed at 09:00 for three days and polled at 10:00, a daily entry is shown once and
            // the search starts at 10:00:01, giving 09:00 tomorrow.
            n.fireTime = NextLocalTime(it->lastFired + std::chrono::seconds(1), it->secondOfDay);
            changed = true;
        } else if (n.repeatsDaily) {
            // Still the first such wall time from now, unless the zone (or the clock) changed.
            WallClock::time_point next =
                NextLocalTime(std::max(now, it->lastFired + std::chrono::seconds(1)), it->secondOfDay);
            // If it fired at 09:00:00 and the clock is then set back to 08:30, the search above
            // still starts at 09:00:01, so today's time does not come round twice. An unchanged
            // result leaves the file alone, which spares a write on each poll.
            if (next != n.fireTime) {
                n.fireTime = next;
                changed = true;
            }
        }
        ++it;
    }
    if (changed) Save();
    for (const Scheduled& s : due)
        Shown(ShowGuarded(s.notification));
}

// A throwing display gives the same empty result as one that returned no id, so the rest of the
// due entries are still shown. The failed one is not tried again.
std::optional<std::uint32_t> DesktopNotificationService::ShowGuarded(const Notification& notification) {
    try {
        return _display->Show(notification);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[LocalNotification] show failed: ") + e.what());
        return std::nullopt;
    }
}

void DesktopNotificationService::Shown(std::optional<std::uint32_t> id) {
    // Without an id nothing counts as displayed, and the badge stays as it is.
    if (!id) return;
    std::string session = _display->Session();
    // Another session may give the same numbers to other notifications, so old ids are dropped
    // before the new one is added and the list holds ids of one session.
    if (session != _state->displayedSession) {
        _state->displayed.clear();
        _state->displayedSession = session;
    }
    _state->displayed.push_back(id.value());
    if (_state->presentation & PRESENTATION_BADGE) ++_state->badge;
    Save();
}

void DesktopNotificationService::Initialize(const NotificationChannel& channel, int presentation) {
    // A channel with a known id is replaced in place, so calling this at each start adds no
    // duplicates; entries refer to their channel by id and are not affected.
    auto it = std::find_if(_state->channels.begin(), _state->channels.end(),
                           [&](const NotificationChannel& c) { return c.id == channel.id; });
    if (it == _state->channels.end())
        _state->channels.push_back(channel);
    else
        *it = channel;
    _state->presentation = presentation;
    Save();
}

void DesktopNotificationService::CancelAllScheduledNotifications() {
    _state->scheduled.clear();
    Save();
}

void DesktopNotificationService::CancelAllDisplayedNotifications() {
    // The list is emptied and saved before anything is closed, so an id whose close fails is not
    // kept for another try.
    std::vector<std::uint32_t> ids = std::exchange(_state->displayed, {});
    Save();
    // Ids from another session could name notifications that are not ours, so they are forgotten
    // without a close.
    if (ids.empty() || _display->Session() != _state->displayedSession) return;
    for (std::uint32_t id : ids) {
        try {
            _display->Close(id);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("[LocalNotification] close failed: ") + e.what());
        }
    }
}

void DesktopNotificationService::ClearBadge() {
    _state->badge = 0;
    Save();
}

void DesktopNotificationService::RequestPermission() {
    // Desktop notifications need no grant; the question is whether anything can show them, and the
    // display says so once when nothing can.
    _display->Available();
}

// Returns the new entry's id, or -1 when the channel was not set up through Initialize or loaded
// from the file. A one-time notification whose time has passed is accepted and comes due at the
// next Poll.
int DesktopNotificationService::SendNotification(const Notification& notification,
                                                 const std::string& channelId) {
    bool known = std::any_of(_state->channels.begin(), _state->channels.end(),
                             [&](const NotificationChannel& c) { return c.id == channelId; });
    if (!known) {
        engine::Log::Warning("[LocalNotification] no channel \"" + channelId + "\"; nothing scheduled");
        return -1;
    }
    // The local second of the day below depends on the zone, so it is brought up to date first.
    RefreshTimeZone();
    Scheduled s;
    s.id = _state->nextId++;
    s.channel = channelId;
    s.notification = notification;
    if (notification.repeatsDaily) {
        // The daily second is whole, so the start must be too: searching from 09:00:00.7 would
        // miss 09:00:00 and land on the following day.
        WallClock::time_point first = std::chrono::floor<std::chrono::seconds>(notification.fireTime);
        s.secondOfDay = LocalSecondOfDay(first);
        // A daily time already gone today is first due tomorrow, never at once.
        s.notification.fireTime = NextLocalTime(std::max(first, _clock()), s.secondOfDay);
    }
    _state->scheduled.push_back(std::move(s));
    Save();
    // The local entry was moved from, so the id is read from the stored one, still the last in the
    // list.
    return _state->scheduled.back().id;
}

// Refers to the live list: a later send, cancel or Poll changes it, so copy what must last.
const std::vector<Scheduled>& DesktopNotificationService::scheduled() const {
    return _state->scheduled;
}

const std::vector<std::uint32_t>& DesktopNotificationService::displayed() const {
    return _state->displayed;
}

int DesktopNotificationService::badge() const {
    return _state->badge;
}

const std::filesystem::path& DesktopNotificationService::file() const {
    return _state->file;
}

}  // namespace platform
