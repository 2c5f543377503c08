#pragma once
// The outside analytics services the front ends talk to (product analytics, attribution, social),
// and the game's flag that the social service is up. Class-wide; set once by the app's start-up
// wiring, main thread. A service that is not set drops what it would have been given.

#include <functional>
#include <memory>

namespace platform {
class IAttributionSdk;
class IProductAnalyticsSdk;
class ISocialSdk;
}  // namespace platform

namespace torqly {

class AnalyticsServices {
public:
    static void UseProductAnalytics(std::shared_ptr<platform::IProductAnalyticsSdk> sdk);
    static void UseAttribution(std::shared_ptr<platform::IAttributionSdk> sdk);
    static void UseSocial(std::shared_ptr<platform::ISocialSdk> sdk);
    // G::IsSocialInited, owned by the rules above this layer. Without it: false.
    static void SetSocialInitedQuery(std::function<bool()> query);

    static platform::IProductAnalyticsSdk* productAnalytics();
    static platform::IAttributionSdk* attribution();
    static platform::ISocialSdk* social();
    static bool IsSocialInited();

    static void ResetForTests();
};

}  // namespace torqly
