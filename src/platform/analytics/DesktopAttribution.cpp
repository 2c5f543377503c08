#include "platform/analytics/DesktopAttribution.h"

#include <system_error>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "platform/JsonLines.h"
#include "platform/StateFile.h"
#include "platform/Uuid.h"

namespace platform {

DesktopAttribution::DesktopAttribution(std::filesystem::path folder) : _folder(std::move(folder)) {}

void DesktopAttribution::AttachTo(engine::Engine& engine) {
    _hook.Attach(engine, [this](double now) { Tick(now); });
}

void DesktopAttribution::Init(const std::string&, const std::string&, IConversionListener* listener) {
    _listener = listener;
}

void DesktopAttribution::Start() {
    if (_started) return;
    _started = true;
    // Counted from the latest Tick: started at 3.0, the id is known from 3.5.
    _knownAt = _now + ID_DELAY;
}

void DesktopAttribution::GetConversionData(const std::string&) {
    _conversionAsked = true;
}

void DesktopAttribution::Tick(double now) {
    _now = now;
    if (_started && !_known && now >= _knownAt) Know();
    if (_known && _conversionAsked) {
        // Cleared before the listener runs, so a request made inside the callback is answered by
        // the next Tick.
        _conversionAsked = false;
        nlohmann::json data = {
            {"af_status", "Organic"}, {"media_source", ""}, {"is_first_launch", _firstLaunch}};
        if (_debug) engine::Log::Info("[Attribution] conversion data " + data.dump());
        if (_listener) _listener->OnAttributionData(data.dump());
    }
}

void DesktopAttribution::Know() {
    std::filesystem::path idFile = _folder / "device_id";
    // An empty file or one without its line end (a full disk at the first launch) counts as none: a new id is
    // made.
    std::optional<std::string> stored = StateFile::Read(idFile, 256);
    _deviceId.clear();
    if (stored && stored->find('\n') != std::string::npos)
        _deviceId = stored->substr(0, stored->find_first_of("\r\n"));
    if (_deviceId.empty()) {
        _firstLaunch = true;
        _deviceId = NewUuid();
        StateFile::Write(idFile, _deviceId + "\n");
    }
    _known = true;
}

void DesktopAttribution::SendEvent(const std::string& eventName,
                                   const std::map<std::string, std::string>* values) {
    // A null map is recorded as an empty one.
    Event e{eventName, values ? *values : std::map<std::string, std::string>()};
    JsonLines::Append(_folder / "events.jsonl",
                      {{"event", e.name}, {"values", e.values}, {"time", JsonLines::NowMillis()}});
    _events.push_back(std::move(e));
}

}  // namespace platform
