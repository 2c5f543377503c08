#pragma once
// The install-attribution SDK: initialised with a developer key and an app id, it hands out a
// device attribution id, delivers conversion data to its listener and takes in-app events.

#include <map>
#include <string>

namespace platform {

// Receives the SDK's callbacks, on the main thread.
class IConversionListener {
public:
    virtual ~IConversionListener() = default;
    virtual void OnAttributionData(const std::string& conversionData) = 0;  // a JSON object
    virtual void OnAttributionDataFail(const std::string& error) = 0;
    virtual void OnAppOpenAttribution(const std::string& attributionData) = 0;
    virtual void OnAppOpenAttributionFail(const std::string& error) = 0;
};

class IAttributionSdk {
public:
    virtual ~IAttributionSdk() = default;
    // listener may be null; it must outlive the SDK's use of it.
    virtual void Init(const std::string& devKey, const std::string& appId, IConversionListener* listener) = 0;
    virtual void SetIsDebug(bool debug) = 0;
    virtual void Start() = 0;
    // receiver: the name of the object the answer is addressed to.
    virtual void GetConversionData(const std::string& receiver) = 0;
    // values may be null: an event without parameters.
    virtual void SendEvent(const std::string& eventName,
                           const std::map<std::string, std::string>* values) = 0;
    // Empty until the SDK knows the device.
    virtual std::string GetAttributionId() = 0;
};

}  // namespace platform
