#pragma once
// A headless engine on the virtual clock, with the log captured. Derive test fixtures from it.

#include <gtest/gtest.h>

#include <memory>

#include "core/Log.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace testsupport {

class EngineFixture : public ::testing::Test {
protected:
    EngineFixture();
    ~EngineFixture() override;

    engine::Engine& eng() { return *_engine; }
    engine::Scene& scene() { return _engine->scene(); }
    // One frame of dt seconds (default 1/60).
    void Frame(double dt = 1.0 / 60) { _engine->Frame(dt); }
    void Advance(double seconds) { _engine->Advance(seconds); }

    engine::LogCapture log;

private:
    std::unique_ptr<engine::Engine> _engine;
};

}  // namespace testsupport
