#pragma once
// The one start-up component of the first scene. Three stages, each begun by the one before:
//   start step (Start, the scene's first frame): the device record is saved, 60 fps asked for, the
//     loading screen opened, Init scheduled 1 s ahead, audio set up and the music started;
//   Init (1 s later, framework timer): the native bridge, the device-id request, the launch count,
//     the day roll-over;
//   InitThirdPlugin (when the device id is answered): attribution, the back-end log-in, ads with the
//     attribution id, product analytics, the social service.
// Every step runs under its own guard: one that raises is logged and the later steps still happen.
// Afterwards it only receives the attribution service's conversion data. Crash reporting is started
// with the outside services, before the scene exists.

#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "platform/analytics/IAttributionSdk.h"

namespace torqly {

class GameMain final : public engine::Component, public platform::IConversionListener {
    TORQLY_COMPONENT(GameMain)
public:
    static constexpr float INIT_DELAY = 1;            // seconds from the start step to Init
    static constexpr int FRAME_RATE = 60;             // frames per second asked for
    static constexpr const char* NO_IDFA = "000000";  // stored when the device has no advertising id

    void Start() override;
    void OnDestroy() override;

    void Init();
    void InitAudio();
    void InitThirdPlugin();
    void InitAttribution();
    void InitVelmoAna();
    void InitProductAna();
    void InitSocial();

    // Stores "af_status" and "media_source" of the conversion data and decides is_organic; data that
    // are not a JSON object store nothing.
    void OnAttributionData(const std::string& conversionData) override;
    void OnAttributionDataFail(const std::string&) override {}
    void OnAppOpenAttribution(const std::string&) override {}
    void OnAppOpenAttributionFail(const std::string&) override {}

    bool isInitDone() const { return _initDone; }

private:
    bool _initDone = false;
};

}  // namespace torqly
