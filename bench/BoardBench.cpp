// The endless board frame by frame: a game on the real templates, atlas and catalogues, played by
// the autoplay bot's choice of screw, on the virtual clock with no renderer.
//   BM_BoardFrame: one frame (update + physics + tweens, no drawing) while the board is played
//     (a tap every 15 frames); counters give the share of each part of the frame.
//   BM_SteadyPlay: 200 taps after the pools are warm; counters give scene nodes created and heap
//     allocations over them (botAllocs: the part the bot's choice of screw makes). With
//     TORQLY_ALLOC_TRACE set, the /600 run also prints the call stacks of those allocations
//     (module offsets; addr2line -f -C -e MODULE OFFSET... names them).
//   BM_IdleFrames: 600 frames of a settled board; nodes created and allocations.
//   BM_ChooseScrew: the bot's choice of screw on a board in play, as it runs once per step (the
//     scene is marked changed first, as a frame would, so nothing from the last call is reused).
// Run: build/release/bin/torqly_bench_board.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <unordered_set>

#include "bot/TQAutoPlay.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessGame.h"

namespace {

using Clock = std::chrono::steady_clock;

// The shared headless game, with the allocations of the bot's own choice counted apart.
struct Game : benchsupport::HeadlessGame {
    Game() : HeadlessGame("torqly_bench_board_") {}
    std::optional<torqly::BoardView::Screw> Choose() override {
        long long before = benchsupport::Allocations();
        auto s = HeadlessGame::Choose();
        botAllocations += benchsupport::Allocations() - before;
        return s;
    }
    // Plays `taps` taps, one every 15 frames.
    void Play(int taps) {
        for (int done = 0; done < taps;) {
            done += Tap() ? 1 : 0;
            for (int f = 0; f < 15; ++f)
                Frame();
        }
    }
    // By instance id, which is never reused: a pooled block may give a new node an old address.
    std::size_t NewNodes(const std::unordered_set<std::int64_t>& before) const {
        std::size_t n = 0;
        Walk([&](const engine::Node* node) { n += before.count(node->GetInstanceID()) == 0; });
        return n;
    }
    std::unordered_set<std::int64_t> Nodes() const {
        std::unordered_set<std::int64_t> out;
        Walk([&](const engine::Node* node) { out.insert(node->GetInstanceID()); });
        return out;
    }
    template <class F>
    void Walk(F&& f) const {
        auto visit = [&](auto&& self, const engine::Node* n) -> void {
            f(n);
            for (int i = 0; i < n->childCount(); ++i)
                self(self, n->GetChild(i));
        };
        const engine::Scene& scene = const_cast<engine::Engine&>(engine).scene();
        for (int i = 0; i < scene.rootCount(); ++i)
            visit(visit, scene.GetRoot(i));
    }
    long long botAllocations = 0;  // made by the bot's choice of screw, not by the game
};

void BM_BoardFrame(benchmark::State& state) {
    Game game;
    game.Play(40);
    Clock::time_point t0, tInput, tUpdate, tFixed, tLate;
    double input = 0, update = 0, fixed = 0, late = 0, total = 0;
    engine::Registration marks[] = {
        game.engine.AddHook(engine::FramePhase::Input, [&] { tInput = Clock::now(); }),
        game.engine.AddHook(engine::FramePhase::Update, [&] { tUpdate = Clock::now(); }),
        game.engine.AddHook(engine::FramePhase::FixedStep, [&] { tFixed = Clock::now(); }),
        game.engine.AddHook(engine::FramePhase::LateUpdate, [&] { tLate = Clock::now(); }),
    };
    long long frames = 0;
    auto us = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::micro>(b - a).count();
    };
    for (auto _ : state) {
        if (frames % 15 == 0) game.Tap();
        tFixed = {};
        t0 = Clock::now();
        game.Frame();
        Clock::time_point t1 = Clock::now();
        if (tFixed == Clock::time_point{}) tFixed = tUpdate;
        input += us(t0, tInput);
        update += us(tInput, tUpdate);
        fixed += us(tUpdate, tFixed);
        late += us(tFixed, tLate);
        total += us(t0, t1);
        ++frames;
    }
    auto share = [&](double part) { return total > 0 ? 100.0 * part / total : 0; };
    state.counters["us/frame"] = frames ? total / frames : 0;
    state.counters["%input"] = share(input);
    state.counters["%update"] = share(update);
    state.counters["%physics"] = share(fixed);
    state.counters["%tweens"] = share(late);
}
BENCHMARK(BM_BoardFrame);

void BM_SteadyPlay(benchmark::State& state) {
    Game game;
    // Warm: every pane sub-pool a floor of the run uses has items to hand out again (pane templates
    // load lazily, one sub-pool per pane id, so the first floors of a new shape still create some).
    game.Play(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto before = game.Nodes();
        long long allocs = benchsupport::Allocations();
        long long bot = game.botAllocations;
        if (state.range(0) == 600) benchsupport::TraceBegin();
        game.Play(200);
        benchsupport::TraceEnd();
        state.counters["allocs/200taps"] = static_cast<double>(benchsupport::Allocations() - allocs);
        state.counters["botAllocs/200taps"] = static_cast<double>(game.botAllocations - bot);
        state.counters["newNodes/200taps"] = static_cast<double>(game.NewNodes(before));
    }
}
BENCHMARK(BM_SteadyPlay)->Arg(60)->Arg(600)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_IdleFrames(benchmark::State& state) {
    Game game;
    game.Play(20);
    for (int i = 0; i < 180; ++i)
        game.Frame();  // every trip, fall and count-up has ended
    for (auto _ : state) {
        auto before = game.Nodes();
        long long allocs = benchsupport::Allocations();
        for (int i = 0; i < 600; ++i)
            game.Frame();
        state.counters["allocs/600frames"] = static_cast<double>(benchsupport::Allocations() - allocs);
        state.counters["newNodes/600frames"] = static_cast<double>(game.NewNodes(before));
    }
}
BENCHMARK(BM_IdleFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ChooseScrew(benchmark::State& state) {
    Game game;
    game.Play(40);
    for (int i = 0; i < 180; ++i)
        game.Frame();
    for (auto _ : state) {
        engine::Scene::MarkChanged();
        benchmark::DoNotOptimize(torqly::TQAutoPlay::ChooseScrew());
    }
}
BENCHMARK(BM_ChooseScrew)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
