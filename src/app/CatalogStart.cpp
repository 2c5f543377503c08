/*
 * Starts the launch's catalogue check and gives its controller to the caller, who must keep it
 * until the result is in. Headless runs also get a frame hook that spends real time on the
 * network.
 */
#include "app/CatalogStart.h"

#include <string>

#include "core/Log.h"
#include "engine/Engine.h"
#include "engine/net/HttpClient.h"
#include "framework/net/NetworkWait.h"
#include "rules/ResUpCtrl.h"
#include "rules/TQConfig.h"

namespace torqly {

std::unique_ptr<ResUpCtrl> StartCatalogCheck(engine::Engine& eng, std::function<void()> onReady) {
    if (eng.headless()) {
        // After the client's own per-frame update, which the app adds first.
        eng.AddHook(engine::FramePhase::Update,
                    [&eng] {
                        // A rate of 30 allows a wait of about 33 ms per frame; zero or a negative
                        // rate counts as 60, about 17 ms, which also avoids dividing by zero.
                        int fps = eng.targetFrameRate() > 0 ? eng.targetFrameRate() : 60;
                        quorin::NetworkWait::WaitForProgress(engine::HttpClient::Default(), 1.0 / fps);
                    })
            .Release();  // for the engine's life
    }
    auto ctrl = std::make_unique<ResUpCtrl>();
    ctrl->Check([ready = std::move(onReady)] {
        engine::Log::Info("[App] catalogues ready: " + std::to_string(TQConfig::floors().size()) +
                          " floors, " + std::to_string(TQConfig::levels().size()) + " levels");
        if (ready) ready();
    });
    return ctrl;
}

}  // namespace torqly
