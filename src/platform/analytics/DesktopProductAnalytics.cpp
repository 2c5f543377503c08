/*
 * Records analytics events in a local file and uploads them in batches. Record writes each event
 * to the file and to a pending list; Tick posts the oldest ones, one upload at a time, and the
 * answer removes what the receiver accepted. Records may be made before Start, but nothing is sent
 * until Start has been called with a server URL.
 */
#include "platform/analytics/DesktopProductAnalytics.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "engine/net/HttpClient.h"
#include "platform/JsonLines.h"

namespace platform {

// Held by shared pointer so that an upload's callback can tell whether its owner still exists.
struct DesktopProductAnalytics::Core {
    std::filesystem::path file;
    std::vector<std::string> pending;  // the file's records, oldest first
    std::string appId, serverUrl, userId;
    bool started = false;
    bool log = false;
    bool autoTracked = false;
    bool inFlight = false;
    bool warned = false;
    double now = 0;
    double nextUpload = 0;
};

DesktopProductAnalytics::DesktopProductAnalytics(std::filesystem::path folder)
    : _core(std::make_shared<Core>()) {
    _core->file = folder / "events.jsonl";
    // Records left from earlier runs are queued again ahead of new ones.
    _core->pending = JsonLines::ReadLines(_core->file);
}

DesktopProductAnalytics::~DesktopProductAnalytics() = default;

void DesktopProductAnalytics::AttachTo(engine::Engine& engine) {
    _hook.Attach(engine, [this](double now) { Tick(now); });
}

const std::filesystem::path& DesktopProductAnalytics::file() const {
    return _core->file;
}

std::size_t DesktopProductAnalytics::pendingCount() const {
    return _core->pending.size();
}

bool DesktopProductAnalytics::uploading() const {
    return _core->inFlight;
}

void DesktopProductAnalytics::EnableLog(bool enable) {
    _core->log = enable;
}

void DesktopProductAnalytics::Start(const std::string& appId, const std::string& serverUrl, Mode,
                                    const std::string&) {
    Core& c = *_core;
    if (c.started) return;
    c.started = true;
    c.appId = appId;
    c.serverUrl = serverUrl;
    // Tick appends "/sync", so trailing slashes are removed to avoid a doubled one.
    while (!c.serverUrl.empty() && c.serverUrl.back() == '/')
        c.serverUrl.pop_back();
    // Lets the next Tick upload at once instead of waiting for the interval.
    c.nextUpload = c.now;
}

void DesktopProductAnalytics::EnableAutoTrack() {
    if (_core->autoTracked) return;
    _core->autoTracked = true;
    Record("track", "app_start", nlohmann::json::object());
}

// Affects later records only, since each one stores the user id at the time it is made.
void DesktopProductAnalytics::Login(const std::string& userId) {
    _core->userId = userId;
}

void DesktopProductAnalytics::Track(const std::string& eventName, const nlohmann::json& properties,
                                    const std::string&) {
    Record("track", eventName, properties);
}

void DesktopProductAnalytics::UserSet(const nlohmann::json& properties, const std::string&) {
    Record("user_set", "", properties);
}

void DesktopProductAnalytics::UserSetOnce(const nlohmann::json& properties, const std::string&) {
    Record("user_set_once", "", properties);
}

void DesktopProductAnalytics::Record(const char* type, const std::string& name,
                                     const nlohmann::json& properties) {
    Core& c = *_core;
    nlohmann::json record = {{"type", type}, {"time", JsonLines::NowMillis()}, {"user", c.userId}};
    if (!name.empty()) record["event"] = name;
    // Null properties become an empty object, so the field is an object for callers that pass
    // nothing.
    record["properties"] = properties.is_null() ? nlohmann::json::object() : properties;
    std::string line = record.dump();
    JsonLines::Append(c.file, record);
    c.pending.push_back(std::move(line));
    if (c.log) engine::Log::Info("[ProductAnalytics] " + std::string(type) + " " + name);
}

void DesktopProductAnalytics::Tick(double now) {
    Core& c = *_core;
    c.now = now;
    // With an empty server URL records still collect in the file but are never sent.
    if (!c.started || c.serverUrl.empty() || c.inFlight || c.pending.empty() || now < c.nextUpload) return;
    std::size_t n = std::min(BATCH, c.pending.size());
    // The pending lines are already JSON text, so joining them with commas gives an array without
    // parsing: {a} and {b} become [{a},{b}].
    std::string data = "[";
    for (std::size_t i = 0; i < n; ++i) {
        if (i) data += ',';
        data += c.pending[i];
    }
    data += ']';
    engine::HttpForm form;
    form.AddField("appid", c.appId);
    form.AddField("data", data);
    c.inFlight = true;
    // A weak pointer keeps a late answer from extending the life of the state; if the owner is
    // gone, the answer is dropped and the file stays as it was.
    std::weak_ptr<Core> weak = _core;
    engine::HttpClient::Default().Post(
        c.serverUrl + "/sync", std::move(form),
        [weak, n](const engine::HttpResponse& r) {
            auto core = weak.lock();
            if (!core) return;
            Core& k = *core;
            k.inFlight = false;
            std::size_t accepted = 0;
            if (r.status == 200 && r.error.empty()) {
                // A 200 answer without a usable "accepted" count takes the whole batch. Otherwise
                // the count is capped at the batch: of 10 sent, 4 removes four, 0 removes none and
                // 15 removes ten.
                accepted = n;
                // With exceptions turned off, invalid JSON gives a discarded value that fails the
                // is_object check.
                nlohmann::json answer = nlohmann::json::parse(r.Text(), nullptr, false);
                if (answer.is_object() && answer.contains("accepted") &&
                    answer["accepted"].is_number_unsigned())
                    accepted = std::min<std::size_t>(n, answer["accepted"].get<std::size_t>());
            } else if (!k.warned) {
                // An unreachable receiver is no error: players are often offline.
                k.warned = true;
                engine::Log::Warning("[ProductAnalytics] receiver did not take the upload (" +
                                     (r.status ? std::to_string(r.status) : std::string("no answer")) +
                                     "); records are kept");
            }
            if (accepted > 0) {
                // Records made during the upload were added at the end, so the first ones are
                // still those that were sent.
                k.pending.erase(k.pending.begin(), k.pending.begin() + static_cast<std::ptrdiff_t>(accepted));
                JsonLines::Rewrite(k.file, k.pending);
            }
            // More waiting after a full acceptance goes at once; otherwise after the interval.
            k.nextUpload = accepted == n && !k.pending.empty() ? k.now : k.now + UPLOAD_INTERVAL;
        },
        TIMEOUT);
}

}  // namespace platform
