#include "support/EngineFixture.h"

#include "engine/ComponentRegistry.h"

namespace testsupport {

EngineFixture::EngineFixture() {
    engine::RegisterEngineComponents();
    engine::EngineSettings settings;
    settings.headless = true;
    _engine = std::make_unique<engine::Engine>(settings, std::make_unique<engine::VirtualClock>());
}

EngineFixture::~EngineFixture() = default;

}  // namespace testsupport
