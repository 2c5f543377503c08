/*
 * Clears engine state before building a fresh headless engine for each test, and on teardown
 * destroys that engine first, then clears the state again.
 */
#include "support/EngineFixture.h"

#include "engine/ComponentRegistry.h"
#include "engine/ResetForTests.h"

namespace testsupport {

EngineFixture::EngineFixture() {
    engine::ResetForTests();
    engine::RegisterEngineComponents();
    engine::EngineSettings settings;
    settings.headless = true;
    _engine = std::make_unique<engine::Engine>(settings, std::make_unique<engine::VirtualClock>());
}

EngineFixture::~EngineFixture() {
    _engine.reset();
    engine::ResetForTests();
}

}  // namespace testsupport
