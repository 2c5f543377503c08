/*
 * The doubles implement the platform SDK interfaces by copying the arguments of reporting calls
 * into public vectors, in call order, while setup calls such as Start do nothing. Code under test
 * receives a double through the interface, and the test keeps its own pointer to read the vectors
 * afterwards. Nothing here clears them, so an index counts from the creation of the double.
 */
#pragma once
// Recording doubles of the outside analytics services.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/analytics/IAttributionSdk.h"
#include "platform/analytics/IProductAnalyticsSdk.h"
#include "platform/analytics/ISocialSdk.h"

namespace analyticstest {

// Track, UserSet and UserSetOnce share one list, so a test can check their order relative to each
// other. The what field tells them apart.
struct FakeProductAnalytics : platform::IProductAnalyticsSdk {
    struct Call {
        std::string what, name;
        nlohmann::json properties;
        std::string appId;
    };
    std::vector<Call> calls;
    void EnableLog(bool) override {}
    void Start(const std::string&, const std::string&, Mode, const std::string&) override {}
    void EnableAutoTrack() override {}
    void Login(const std::string&) override {}
    void Track(const std::string& eventName, const nlohmann::json& p, const std::string& appId) override {
        calls.push_back({"track", eventName, p, appId});
    }
    void UserSet(const nlohmann::json& p, const std::string& appId) override {
        calls.push_back({"set", "", p, appId});
    }
    void UserSetOnce(const nlohmann::json& p, const std::string& appId) override {
        calls.push_back({"set_once", "", p, appId});
    }
};

struct FakeAttribution : platform::IAttributionSdk {
    struct Event {
        std::string name;
        // Keeps a null pointer (no value) distinct from a map that is present but empty.
        std::optional<std::map<std::string, std::string>> values;
    };
    std::vector<Event> events;
    std::string id;
    void Init(const std::string&, const std::string&, platform::IConversionListener*) override {}
    void SetIsDebug(bool) override {}
    void Start() override {}
    void GetConversionData(const std::string&) override {}
    // The map is copied because the pointer belongs to the caller and may not outlive the call.
    void SendEvent(const std::string& name, const std::map<std::string, std::string>* values) override {
        events.push_back({name, values ? std::optional(*values) : std::nullopt});
    }
    std::string GetAttributionId() override { return id; }
};

struct FakeSocial : platform::ISocialSdk {
    struct Event {
        std::string name;
        std::optional<float> valueToSum;
        nlohmann::json parameters;
    };
    std::vector<Event> events;
    // Kept apart from events, so a purchase does not shift the event indexes.
    std::vector<std::pair<float, std::string>> purchases;
    bool initialized = true;
    // Calls done before returning, so the caller's callback runs while its own Init call is still
    // on the stack.
    void Init(std::function<void()> done) override { done(); }
    bool IsInitialized() const override { return initialized; }
    void ActivateApp() override {}
    void SetDataProcessingOptions(const std::vector<std::string>&) override {}
    void LogAppEvent(const std::string& name, std::optional<float> v, const nlohmann::json& p) override {
        events.push_back({name, v, p});
    }
    void LogPurchase(float amount, const std::string& currency) override {
        purchases.push_back({amount, currency});
    }
};

}  // namespace analyticstest
