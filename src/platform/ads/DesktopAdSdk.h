#pragma once
// The desktop ad mediation SDK: ads "load" after a delay with configured fill and failure rates,
// and showing one draws a full-screen ad card (title, countdown, close button once the countdown
// ends) above everything else. Every event is delivered from the SDK's own worker thread.
//
// Time is the SDK's own clock, advanced from the main thread by Tick (the app ticks it with the
// engine's unscaled time, so a headless run follows the virtual clock). Tick waits until the worker
// has delivered every event due by then, and every random draw comes from one generator seeded by
// the settings: the same run delivers the same events in the same frames.
//
// Test mode: loads, initialisation and displays complete at the next Tick, outcomes come from a
// script (an unscripted load fills, an unscripted display succeeds) and no random rate is drawn;
// the countdown stays as configured.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/IMediationSdk.h"

namespace engine {
class Engine;
}

namespace platform {

class DesktopAdSdk final : public IMediationSdk {
public:
    struct Settings {
        float initDelay = 1.0f;           // s from Initialize to the initialised event
        float loadDelay = 0.8f;           // s from a load request to its outcome
        float fillRate = 0.9f;            // 0..1: share of completed loads that bring an ad
        float loadFailureRate = 0.05f;    // 0..1: share of loads that fail with a network error
        float displayFailureRate = 0.0f;  // 0..1: share of shows that fail to display
        float countdownSeconds = 5.0f;    // s until the close button appears
        std::uint32_t seed = 1;           // the generator of every random draw
    };

    enum class LoadOutcome { Fill, NoFill, NetworkError };
    enum class AdKind { Rewarded, Interstitial };

    DesktopAdSdk();
    explicit DesktopAdSdk(Settings settings);
    ~DesktopAdSdk() override;
    DesktopAdSdk(const DesktopAdSdk&) = delete;
    DesktopAdSdk& operator=(const DesktopAdSdk&) = delete;

    // Test mode and its script (main thread, before or between ticks).
    void EnableTestMode();
    void ScriptLoad(AdKind kind, LoadOutcome outcome);
    void ScriptDisplayFailure(AdKind kind);

    // Main thread. Advances the SDK clock to `now` (seconds, never backwards) and returns once the
    // worker has delivered every event due by then. Also keeps the ad card's countdown current.
    void Tick(double now);
    // Ticks every frame with the engine's unscaled time, until this SDK or the engine dies.
    void AttachTo(engine::Engine& engine);

    // The ad on screen: what its card's buttons do. CloseShownAd works before the countdown ends
    // (the player leaves early); ClickShownAd is a tap on the ad itself.
    bool isShowing() const;
    void CloseShownAd();
    void ClickShownAd();
    // Seconds until the close button appears; 0 when it is there or no ad is shown.
    float countdownLeft() const;
    std::thread::id workerThreadId() const;
    // Calls made to the SDK in order, "LoadRewardedAd(unit)", "ShowInterstitial(unit, placement)"
    // ("-" for a missing placement); never the key or the user id.
    std::vector<std::string> calls() const;
    int loadRequests(AdKind kind) const;

    // IMediationSdk
    void SubscribeInitialized(std::function<void(const MedSdkConfiguration&)> step) override;
    void SubscribeRewardedRevenuePaid(
        std::function<void(const std::string& unitId, const MedAdInfo&)> step) override;
    void SubscribeRewarded(MedAdEvents events) override;
    void SubscribeInterstitial(MedAdEvents events) override;
    void SetSdkKey(const std::string& key) override;
    void SetUserId(const std::string& userId) override;
    void Initialize() override;
    void LoadRewardedAd(const std::string& unitId) override;
    void LoadInterstitial(const std::string& unitId) override;
    bool IsRewardedAdReady(const std::string& unitId) override;
    bool IsInterstitialReady(const std::string& unitId) override;
    void ShowRewardedAd(const std::string& unitId, const std::optional<std::string>& placement,
                        const std::optional<std::string>& customData) override;
    void ShowInterstitial(const std::string& unitId, const std::optional<std::string>& placement,
                          const std::optional<std::string>& customData) override;

    const std::string& userId() const { return _userId; }

private:
    struct Impl;
    void Load(AdKind kind, const std::string& unitId);
    bool IsReady(AdKind kind, const std::string& unitId);
    void Show(AdKind kind, const std::string& unitId, const std::optional<std::string>& placement);

    std::unique_ptr<Impl> _impl;
    std::string _userId;
};

}  // namespace platform
