#include "app/CatalogStart.h"

#include <string>

#include "core/Log.h"
#include "engine/Engine.h"
#include "framework/net/NetworkWait.h"
#include "rules/ResUpCtrl.h"
#include "rules/TQConfig.h"

namespace torqly {

std::unique_ptr<ResUpCtrl> StartCatalogCheck(engine::Engine& eng, std::function<void()> onReady) {
    // After the client's own per-frame update, which the app adds first; for the engine's life.
    quorin::NetworkWait::AddHeadlessFrameWait(eng).Release();
    auto ctrl = std::make_unique<ResUpCtrl>();
    ctrl->Check([ready = std::move(onReady)] {
        engine::Log::Info("[App] catalogues ready: " + std::to_string(TQConfig::floors().size()) +
                          " floors, " + std::to_string(TQConfig::levels().size()) + " levels");
        if (ready) ready();
    });
    return ctrl;
}

}  // namespace torqly
