#include "analytics/PALog.h"

#include <nlohmann/json.hpp>

#include "analytics/AnalyticsServices.h"
#include "platform/analytics/IProductAnalyticsSdk.h"

namespace torqly {
namespace {
const std::string kDefaultInstance;
}

bool PALog::IsTracking() {
    return AnalyticsServices::productAnalytics() != nullptr;
}

void PALog::Track(const std::string& eventName) {
    // A default-constructed JSON value is null, not an empty object, so that is what the SDK
    // receives for an event without properties.
    Track(eventName, nlohmann::json());
}

void PALog::Track(const std::string& eventName, const nlohmann::json& properties) {
    if (auto* sdk = AnalyticsServices::productAnalytics())
        sdk->Track(eventName, properties, kDefaultInstance);
}

void PALog::UserSet(const nlohmann::json& properties) {
    if (auto* sdk = AnalyticsServices::productAnalytics()) sdk->UserSet(properties, kDefaultInstance);
}

void PALog::UserSetOnce(const nlohmann::json& properties) {
    if (auto* sdk = AnalyticsServices::productAnalytics()) sdk->UserSetOnce(properties, kDefaultInstance);
}

}  // namespace torqly
