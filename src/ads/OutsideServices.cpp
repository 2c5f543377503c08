/*
 * Builds the desktop services, attaches them to the engine where needed and hands them to the
 * static front ends. The ad SDK and the crash reporter are also held in S(), so that
 * InstalledAdSdk can return the one and uninstalling can drop both. Installing begins with an
 * uninstall, so a repeated call replaces the earlier set instead of adding to it.
 */
#include "ads/OutsideServices.h"

#include <memory>
#include <random>

#include "ads/ADMgr.h"
#include "analytics/AnalyticsServices.h"
#include "analytics/VelmoAnaly.h"
#include "config/DeployConfig.h"
#include "config/ID.h"
#include "engine/Application.h"
#include "platform/ads/DesktopAdSdk.h"
#include "platform/analytics/DesktopAttribution.h"
#include "platform/analytics/DesktopProductAnalytics.h"
#include "platform/analytics/DesktopSocial.h"
#include "platform/crash/DesktopCrashReporter.h"

namespace torqly {
namespace {

struct Installed {
    std::shared_ptr<platform::DesktopAdSdk> ads;
    std::unique_ptr<platform::DesktopCrashReporter> crash;
};

Installed& S() {
    static Installed installed;
    return installed;
}

}  // namespace

void InstallOutsideServices(engine::Engine& engine, bool headless, OutsideServiceHooks hooks) {
    UninstallOutsideServices();
    const DesktopAdsConfig& cfg = DeployConfig::desktopAds();
    // A configured seed wins in both modes; without one a headless run uses 1 and a normal run
    // draws a new number.
    std::uint32_t seed = cfg.seed ? *cfg.seed : headless ? 1u : std::random_device{}();
    std::filesystem::path folder = engine::Application::persistentDataPath() / "services";

    S().crash = std::make_unique<platform::DesktopCrashReporter>(folder / "crash");
    // Given before Init, so the reporter knows what to redact by the time it starts.
    S().crash->SetRedactions(DeployConfig::SecretValues());
    S().crash->Init(ID::CRASH_ID_);

    auto pa = std::make_shared<platform::DesktopProductAnalytics>(folder / "analytics");
    pa->AttachTo(engine);
    auto attribution = std::make_shared<platform::DesktopAttribution>(folder / "attribution");
    attribution->AttachTo(engine);
    auto social = std::make_shared<platform::DesktopSocial>(folder / "social");
    social->AttachTo(engine);
    AnalyticsServices::UseProductAnalytics(pa);
    AnalyticsServices::UseAttribution(attribution);
    AnalyticsServices::UseSocial(social);
    AnalyticsServices::SetSocialInitedQuery(std::move(hooks.isSocialInited));
    if (headless) {
        // Held by shared_ptr so that copies of the std::function advance one generator rather than
        // each repeating the same sequence.
        auto rng = std::make_shared<std::mt19937>(seed);
        VelmoAnaly::SetRandomSource([rng](std::int32_t lo, std::int32_t hi) {
            // hi is exclusive but the distribution includes both ends, hence hi - 1.
            return std::uniform_int_distribution<std::int32_t>(lo, hi - 1)(*rng);
        });
    }

    platform::DesktopAdSdk::Settings settings;
    settings.initDelay = cfg.initDelay;
    settings.loadDelay = cfg.loadDelay;
    settings.fillRate = cfg.fillRate;
    settings.loadFailureRate = cfg.loadFailureRate;
    settings.displayFailureRate = cfg.displayFailureRate;
    settings.countdownSeconds = cfg.countdownSeconds;
    settings.seed = seed;
    S().ads = std::make_shared<platform::DesktopAdSdk>(settings);
    S().ads->AttachTo(engine);
    ADMgr::UseSdk(S().ads);
    ADMgr::SetAdCounterReset(std::move(hooks.resetAdCounter));
}

void StartAds() {
    ADMgr::Init(ID::MED_KEY_, ID::MED_REWARD_, ID::MED_INTERSTITIAL_, VelmoAnaly::afid());
}

// The caller does not own the result and should not keep it across an install or uninstall.
platform::DesktopAdSdk* InstalledAdSdk() {
    return S().ads.get();
}

// The VelmoAnaly reset also removes the random source that a headless install set.
void UninstallOutsideServices() {
    ADMgr::ResetForTests();
    AnalyticsServices::ResetForTests();
    VelmoAnaly::ResetForTests();
    S().ads.reset();
    S().crash.reset();
}

}  // namespace torqly
