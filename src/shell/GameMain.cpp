/*
 * Runs the app's start-up in stages. Start prepares the device record, frame rate, audio and
 * loading screen at once and sets a timer; the timer calls Init, which asks for the device id; the
 * answer stores the id and starts the outside services through InitThirdPlugin. Attribution
 * results arrive later through a relay and update the device record. Each stage is split into
 * guarded steps, so one failure doesn't stop the rest.
 */
#include "shell/GameMain.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include <nlohmann/json.hpp>

#include "ads/OutsideServices.h"
#include "analytics/AnalyticsServices.h"
#include "analytics/VelmoAnaly.h"
#include "config/AppInfo.h"
#include "config/AudioName.h"
#include "config/Const.h"
#include "config/ID.h"
#include "core/Log.h"
#include "data/records/PlayerData.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "framework/audio/AudioManager.h"
#include "framework/loop/Timer.h"
#include "framework/ui/DialogManager.h"
#include "platform/analytics/IProductAnalyticsSdk.h"
#include "platform/analytics/ISocialSdk.h"
#include "platform/native/PNative.h"
#include "rules/G.h"
#include "shell/LoadingDialog.h"
#include "shell/LocalNotification.h"

namespace torqly {
namespace {

constexpr const char* TAG = "[GameMain] ";

// One start-up step; an error is logged with the step's name and the sequence goes on.
template <class F>
void Step(const char* name, F&& step) {
    // Guards just what runs inside the call. A callback that a step hands out runs later, outside
    // this try, and needs guards of its own, as the device id answer has.
    try {
        step();
    } catch (const std::exception& e) {
        engine::Log::Error(TAG + std::string(name) + " failed: " + e.what());
    } catch (...) {
        engine::Log::Error(TAG + std::string(name) + " failed");
    }
}

std::string Lower(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string AsText(const nlohmann::json& value) {
    // A string is taken without its JSON quotes, which dump() would add; null becomes empty, and
    // other values become their JSON text, such as true or 5.
    return value.is_string() ? value.get<std::string>() : value.is_null() ? std::string() : value.dump();
}

// The attribution service keeps a plain pointer to its listener; this relay lives for the process
// and forwards to the start-up component only while it exists.
struct AttributionRelay final : platform::IConversionListener {
    engine::Ref<GameMain> target;
    void OnAttributionData(const std::string& data) override {
        if (GameMain* g = target.get()) g->OnAttributionData(data);
    }
    void OnAttributionDataFail(const std::string& e) override {
        if (GameMain* g = target.get()) g->OnAttributionDataFail(e);
    }
    void OnAppOpenAttribution(const std::string& data) override {
        if (GameMain* g = target.get()) g->OnAppOpenAttribution(data);
    }
    void OnAppOpenAttributionFail(const std::string& e) override {
        if (GameMain* g = target.get()) g->OnAppOpenAttributionFail(e);
    }
};

AttributionRelay& Relay() {
    static AttributionRelay relay;
    return relay;
}

}  // namespace

void GameMain::Start() {
    // Loading the records here also starts their auto-save; the device record is stored at once so a
    // first launch keeps its identity even when closed within the first second.
    Step("device record", [] { PlayerData::deviceInfo().Init(); });
    Step("frame rate", [] {
        if (engine::Engine* eng = engine::Engine::Current()) eng->SetTargetFrameRate(FRAME_RATE);
    });
    // The loading screen sounds as it opens, so the audio manager must exist before it.
    Step("audio manager", [] { quorin::AudioManager::Init(); });
    Step("loading screen", [] { quorin::DialogManager::Open<LoadingDialog>(); });
    // The timer may fire after this component is destroyed; the Ref then yields null and Init is
    // skipped.
    engine::Ref<GameMain> self = this;
    Step("init timer", [self] {
        quorin::Timer::Pop()
            ->Delay(INIT_DELAY)
            ->Action([self] {
                if (GameMain* g = self.get()) g->Init();
            })
            ->Execute();
    });
    Step("audio", [this] { InitAudio(); });
}

void GameMain::OnDestroy() {
    // Cleared only if the relay still points here, so destroying an old component doesn't cut off
    // a newer one that has taken over.
    if (Relay().target.get() == this) Relay().target = nullptr;
}

void GameMain::InitAudio() {
    // Start has already made this call in a step of its own; if that step failed, this tries once
    // more before the settings are applied.
    quorin::AudioManager::Init();
    const SettingInfo& settings = PlayerData::settingInfo();
    // Muting is applied before the music starts below, so a player who turned it off doesn't hear
    // its beginning.
    if (settings.isSoundOff) quorin::AudioManager::SetMuteAudio(true);
    if (settings.isMusicOff) quorin::AudioManager::SetMuteMusic(true);
    // Started even when muted, so switching the music on later needs no restart.
    quorin::AudioManager::PopAudioCell(AudioName::bgm)
        ->SetLoop(-1)
        ->SetAudioPlayType(quorin::AudioPlayType::Single)
        ->Play();
}

void GameMain::Init() {
    Step("native bridge", [] { platform::PNative::Init(); });
    engine::Ref<GameMain> self = this;
    Step("device id", [self] {
        // The outside services wait for this answer because the back-end log-in sends the stored
        // id. The steps after this one don't wait for it.
        platform::PNative::GetIDFA([self](const std::string& idfa) {
            DeviceInfo& device = PlayerData::deviceInfo();
            Step("device id answer", [&] {
                // An empty answer is stored as NO_IDFA, so the record holds a value either way.
                device.idfa = idfa.empty() ? std::string(NO_IDFA) : idfa;
                device.Save();
            });
            // Outside the step above, so the services start even when saving the id fails.
            if (GameMain* g = self.get()) g->InitThirdPlugin();
        });
    });
    Step("launch count", [] { PlayerData::countInfo().launchTime += 1; });
    Step("day check", [] { PlayerData::countInfo().CheckDayPass(); });
    Step("daily notification", [] { LocalNotification().Start(); });
    // Means that Init has run through, not that its steps succeeded or that the device id has
    // arrived.
    _initDone = true;
}

void GameMain::InitThirdPlugin() {
    // Separate steps, so an exception in one service doesn't keep the following ones from
    // starting.
    Step("attribution", [this] { InitAttribution(); });
    Step("back-end log-in", [this] { InitVelmoAna(); });
    Step("ads", [] { StartAds(); });
    Step("product analytics", [this] { InitProductAna(); });
    Step("social", [this] { InitSocial(); });
}

void GameMain::InitAttribution() {
    platform::IAttributionSdk* sdk = AnalyticsServices::attribution();
    if (!sdk) {
        engine::Log::Warning(TAG + std::string("no attribution service"));
        return;
    }
    // Set before the service gets the listener, so a result reported during Init or Start already
    // finds its target.
    Relay().target = this;
    sdk->Init(ID::ATTR_KEY_, ID::APPLE_ID_, &Relay());
    sdk->SetIsDebug(false);
    sdk->Start();
    sdk->GetConversionData(node()->name);
}

void GameMain::InitVelmoAna() {
    // The id is optional in the record; the empty fallback applies if no answer has been stored.
    VelmoAnaly::UserLogin_(PlayerData::deviceInfo().idfa.value_or(""), "1", AppInfo::VersionCode);
}

void GameMain::InitProductAna() {
    platform::IProductAnalyticsSdk* sdk = AnalyticsServices::productAnalytics();
    if (!sdk) {
        engine::Log::Warning(TAG + std::string("no product-analytics service"));
        return;
    }
    sdk->EnableLog(false);
    // Debug and release builds report under different ids but to the same URL.
    sdk->Start(Const::isDebug ? ID::PA_ID_D_ : ID::PA_ID_R_, ID::PA_URL_,
               platform::IProductAnalyticsSdk::Mode::Normal, "UTC");
    sdk->EnableAutoTrack();
    sdk->Login(std::to_string(PlayerData::deviceInfo().user_id));
}

void GameMain::InitSocial() {
    platform::ISocialSdk* sdk = AnalyticsServices::social();
    // Four cases: with no service, a warning is logged and the flag stays as it was; in the editor
    // the flag is set without calling the service; an initialized service is activated and
    // flagged; an uninitialized one is initialized first and flagged in its callback.
    if (!Const::IsEditor && sdk) {
        if (!sdk->IsInitialized()) {
            sdk->Init([] {
                // Fetched again instead of capturing sdk, since the callback may run after the
                // service has been replaced or removed.
                platform::ISocialSdk* s = AnalyticsServices::social();
                if (Const::IsEditor || !s) return;
                if (!s->IsInitialized()) {
                    engine::Log::Info(TAG + std::string("Failed to Initialize the Social SDK"));
                    return;
                }
                s->SetDataProcessingOptions({});
                s->ActivateApp();
                G::Get().IsSocialInited = true;
            });
            // Leaves before the flag below, which would otherwise claim success before the service
            // has answered.
            return;
        }
        sdk->ActivateApp();
    } else if (!sdk) {
        engine::Log::Warning(TAG + std::string("no social service"));
        return;
    }
    G::Get().IsSocialInited = true;
}

void GameMain::OnAttributionData(const std::string& conversionData) {
    engine::Log::Info("[Attribution] didReceiveConversionData: " + conversionData);
    // The false argument turns exceptions off: broken text gives a discarded value, which fails
    // the object check below. This runs from a service callback, where no step would catch a
    // throw.
    nlohmann::json data = nlohmann::json::parse(conversionData, nullptr, false);
    if (!data.is_object()) {
        engine::Log::Warning(TAG + std::string("conversion data are not a JSON object"));
        return;
    }
    DeviceInfo& device = PlayerData::deviceInfo();
    if (auto it = data.find("af_status"); it != data.end()) {
        device.af_status = AsText(*it);
        const std::string& status = *device.af_status;
        // "Non-organic" becomes "non-organic", differs from "organic" and clears the flag. An
        // empty status or "Organic" leaves the flag at its stored value instead of setting it.
        if (!status.empty() && Lower(status) != "organic") device.is_organic = false;
    }
    // After the status: a search-ads install counts as organic whatever the status says.
    if (auto it = data.find("media_source"); it != data.end()) {
        device.media_source = AsText(*it);
        const std::string& source = *device.media_source;
        // A substring match in lower case, so extra words around the name or different capitals
        // still count.
        if (!source.empty() && Lower(source).find("apple search ads") != std::string::npos)
            device.is_organic = true;
    }
    // Saved once after both fields, so the stored record never has the status applied without the
    // media source correction.
    device.Save();
}

}  // namespace torqly
