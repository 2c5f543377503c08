/*
 * Keeps one process-wide set of service pointers and the social query in a function-local static,
 * created on first use. The setters replace what is held, and the getters return null until
 * something is set, so callers test the pointer before each use.
 */
#include "analytics/AnalyticsServices.h"

#include "platform/analytics/IAttributionSdk.h"
#include "platform/analytics/IProductAnalyticsSdk.h"
#include "platform/analytics/ISocialSdk.h"

namespace torqly {
namespace {

struct State {
    std::shared_ptr<platform::IProductAnalyticsSdk> productAnalytics;
    std::shared_ptr<platform::IAttributionSdk> attribution;
    std::shared_ptr<platform::ISocialSdk> social;
    std::function<bool()> isSocialInited;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

void AnalyticsServices::UseProductAnalytics(std::shared_ptr<platform::IProductAnalyticsSdk> sdk) {
    S().productAnalytics = std::move(sdk);
}

void AnalyticsServices::UseAttribution(std::shared_ptr<platform::IAttributionSdk> sdk) {
    S().attribution = std::move(sdk);
}

void AnalyticsServices::UseSocial(std::shared_ptr<platform::ISocialSdk> sdk) {
    S().social = std::move(sdk);
}

void AnalyticsServices::SetSocialInitedQuery(std::function<bool()> query) {
    S().isSocialInited = std::move(query);
}

// The raw pointer stays owned by the shared state; fetch it for each call, since a setter or a
// reset may release the service.
platform::IProductAnalyticsSdk* AnalyticsServices::productAnalytics() {
    return S().productAnalytics.get();
}

platform::IAttributionSdk* AnalyticsServices::attribution() {
    return S().attribution.get();
}

platform::ISocialSdk* AnalyticsServices::social() {
    return S().social.get();
}

bool AnalyticsServices::IsSocialInited() {
    // Calling an empty std::function would throw, so it is tested first. The answer is asked for
    // each time, not cached.
    return S().isSocialInited && S().isSocialInited();
}

void AnalyticsServices::ResetForTests() {
    S() = State{};
}

}  // namespace torqly
