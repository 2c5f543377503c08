#include "app/App.h"

#include <memory>

#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace torqly {

int RunApp(const CommandLine& cl) {
    if (!cl.dataDir.empty()) engine::Application::SetPersistentDataPath(cl.dataDir);
    engine::RegisterEngineComponents();

    engine::EngineSettings settings;
    settings.headless = cl.headless;
    std::unique_ptr<engine::Clock> clock;
    if (cl.headless) clock = std::make_unique<engine::VirtualClock>();
    engine::Engine eng(settings, std::move(clock));
    eng.Run(cl.frames);
    return 0;
}

}  // namespace torqly
