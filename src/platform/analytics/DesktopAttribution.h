#pragma once
// The desktop attribution service: after a short delay from Start it knows a device id that stays
// the same across runs (kept in its folder), delivers organic conversion data to its listener
// when they were asked for, and records every event sent to it as a JSON line ("events.jsonl").
// The developer key is used for nothing and kept nowhere. Main thread; time from Tick.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/FrameHook.h"
#include "platform/analytics/IAttributionSdk.h"

namespace platform {

class DesktopAttribution final : public IAttributionSdk {
public:
    static constexpr double ID_DELAY = 0.5;  // s from Start until the device is known

    explicit DesktopAttribution(std::filesystem::path folder);

    void AttachTo(engine::Engine& engine);
    void Tick(double now);

    struct Event {
        std::string name;
        std::map<std::string, std::string> values;
    };
    const std::vector<Event>& events() const { return _events; }
    const std::filesystem::path& folder() const { return _folder; }

    void Init(const std::string& devKey, const std::string& appId, IConversionListener* listener) override;
    void SetIsDebug(bool debug) override { _debug = debug; }
    void Start() override;
    void GetConversionData(const std::string& receiver) override;
    void SendEvent(const std::string& eventName, const std::map<std::string, std::string>* values) override;
    std::string GetAttributionId() override { return _known ? _deviceId : std::string(); }

private:
    void Know();

    std::filesystem::path _folder;
    IConversionListener* _listener = nullptr;
    std::vector<Event> _events;
    std::string _deviceId;
    bool _debug = false;
    bool _started = false;
    bool _known = false;
    bool _firstLaunch = false;
    bool _conversionAsked = false;
    double _now = 0;
    double _knownAt = 0;
    FrameHook _hook;
};

}  // namespace platform
