// Allocations per idle frame of the engine with the framework services running: timers counting
// down, an empty main-thread queue, app-loop callbacks, parked scene items and a step task that
// waits. Run: build/release/bin/torqly_bench_frameworkalloc. The "allocs/frame" counter must be 0.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "framework/Framework.h"
#include "framework/loop/AppLoopEvent.h"
#include "framework/loop/Loom.h"
#include "framework/loop/StepTask.h"
#include "framework/loop/Timer.h"
#include "framework/pool/NodeFactory.h"
#include "framework/pool/NodePool.h"
#include "framework/pool/NodeRecycleItem2D.h"
#include "framework/pool/ObjectPool.h"
#include "support/AllocationCounter.h"

namespace {

class Piece final : public quorin::NodeRecycleItem2D {
    TORQLY_COMPONENT(Piece)
};

// A running engine with the framework busy but idle: nothing is due during the measurement.
struct World {
    World() : engine(Settings(), std::make_unique<engine::VirtualClock>()) {
        engine::RegisterEngineComponents();
        quorin::Framework::ResetForTests();
        quorin::NodeFactory::Install(
            [](std::string_view path, engine::Node* parent) {
                engine::Node* n = engine::Node::Create(std::string(path.substr(path.rfind('/') + 1)), parent);
                n->AddComponent<Piece>();
                return n;
            },
            [](const engine::Node& original, engine::Node* parent) {
                engine::Node* n = engine::Node::Create(original.name, parent);
                n->AddComponent<Piece>();
                return n;
            },
            [](std::string_view) { return true; });
        quorin::Framework::Init();

        for (int i = 0; i < 64; ++i)
            quorin::Timer::Pop()->Delay(1e7f)->Action([] {})->Execute();
        for (int i = 0; i < 8; ++i)
            quorin::Timer::Pop()->SetKey("key" + std::to_string(i))->Delay(1e7f)->Action([] {})->Execute();
        quorin::Timer::Pop()->Delay([] { return false; })->Action([] {})->Execute();
        onFrame = quorin::AppLoopEvent::AddFrame([this] { ++ticks; });
        // Engine services plug in as phase hooks; a capture too big for std::function's inline buffer.
        struct Big {
            long long* counter;
            double pad[4];
        } big{&ticks, {}};
        for (auto phase :
             {engine::FramePhase::Input, engine::FramePhase::Update, engine::FramePhase::FixedStep,
              engine::FramePhase::LateUpdate, engine::FramePhase::EndOfFrame, engine::FramePhase::Draw})
            engine.AddHook(phase, [big] { ++*big.counter; }).Release();  // for the engine's life
        onFixedStep = quorin::AppLoopEvent::AddFixedStep([this] { ++ticks; });

        quorin::NodePool<>::InitPool<Piece>("Pieces");
        quorin::NodePool<>::Prepare<Piece>(32);
        quorin::StepTask::Pop()->Delay(1e7f)->Do([] {})->Execute();

        // Warm-up: every list reaches its steady capacity.
        for (int i = 0; i < 120; ++i)
            engine.Frame(1.0 / 60);
    }
    static engine::EngineSettings Settings() {
        engine::EngineSettings s;
        s.headless = true;
        return s;
    }
    engine::Engine engine;
    long long ticks = 0;
    engine::Registration onFrame, onFixedStep;
};

void BM_IdleFrame(benchmark::State& state) {
    World world;
    long long frames = 0;
    long long before = benchsupport::Allocations();
    for (auto _ : state) {
        world.engine.Frame(1.0 / 60);
        ++frames;
    }
    if (benchsupport::Allocations() == 0) state.SkipWithError("the allocation counter is not counting");
    long long allocations = benchsupport::Allocations() - before;
    state.counters["allocs/frame"] = frames ? static_cast<double>(allocations) / frames : 0;
    state.counters["allocs"] = static_cast<double>(allocations);
    benchmark::DoNotOptimize(world.ticks);
}
BENCHMARK(BM_IdleFrame);

// Steady pool traffic: a scene item and a timer taken and returned each frame.
void BM_PoolTrafficFrame(benchmark::State& state) {
    World world;
    std::vector<Piece*> live;
    auto cycle = [&] {
        live.push_back(quorin::NodePool<>::Pop<Piece>());
        if (live.size() > 8) {
            live.front()->ReturnToPool();
            live.erase(live.begin());
        }
        quorin::ObjectPool<>::Pop<quorin::Timer>()->ReturnToPool();
        world.engine.Frame(1.0 / 60);
    };
    for (int i = 0; i < 120; ++i)
        cycle();
    long long frames = 0;
    long long before = benchsupport::Allocations();
    for (auto _ : state) {
        cycle();
        ++frames;
    }
    long long allocations = benchsupport::Allocations() - before;
    state.counters["allocs/frame"] = frames ? static_cast<double>(allocations) / frames : 0;
}
BENCHMARK(BM_PoolTrafficFrame);

}  // namespace

BENCHMARK_MAIN();
