#pragma once
// Start-up wiring of the outside services' desktop layers: the desktop ad SDK behind the ad
// manager, product analytics, attribution and social behind the analytics front ends, and crash
// reporting (started here, so a crash early in start-up still leaves a report). Only crash
// reporting starts here; the start-up sequence starts the others in its own order. Their records live under
// the data folder's "services" folder. In headless runs every delay follows the virtual clock and every
// random draw comes from a generator seeded for the run (the deploy file's desktopAds.seed, else 1), so a run
// is reproducible. Call once, after the framework and the deploy configuration are up.

#include <functional>

namespace engine {
class Engine;
}

namespace platform {
class DesktopAdSdk;
}

namespace torqly {

struct OutsideServiceHooks {
    // Sets the interstitial pacing counter back to 1 (G::gameCountForAD).
    std::function<void()> resetAdCounter;
    // G::IsSocialInited.
    std::function<bool()> isSocialInited;
};

void InstallOutsideServices(engine::Engine& engine, bool headless, OutsideServiceHooks hooks);
// ADMgr::Init with the deployment's mediation key and units and, as user id, the attribution
// service's device id (empty while it has none). Needs InstallOutsideServices first.
void StartAds();
// The desktop ad SDK installed above; nullptr before.
platform::DesktopAdSdk* InstalledAdSdk();
// Drops every installed service; for tests and the end of a run.
void UninstallOutsideServices();

}  // namespace torqly
