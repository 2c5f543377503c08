// Frame cost of the tween service and its allocations in steady frames.
//   build/release/bin/torqly_bench_tween

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/tween/Tweens.h"

// GCC takes the malloc inside the replaced operator new for the allocator itself and flags the
// matching free; the pair is consistent.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
constinit std::atomic<std::size_t> allocations{0};
}  // namespace

// Counts every allocation of the process, so a benchmark can report allocations per frame.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using engine::Tweens;

struct World {
    World() : engine({true, 60, 8}, std::make_unique<engine::VirtualClock>()) { Tweens::Reset(); }
    ~World() { Tweens::Reset(); }
    engine::Engine engine;
};

// N endless node tweens and N/4 endless screw-like sequences, stepped once per iteration.
void BM_SteadyFrame(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    std::vector<engine::Node*> nodes;
    for (int i = 0; i < n; ++i) {
        engine::Node* node = engine::Node::Create("n");
        nodes.push_back(node);
        Tweens::DOAnchorPos(node, {100, 50}, 0.5f)->SetLoops(-1, engine::LoopType::Yoyo);
    }
    float v = 0;
    for (int i = 0; i < n / 4; ++i) {
        Tweens::NewSequence()
            ->Append(Tweens::Value(0.0f, 1.0f, 0.15f, [&v](float x) { v = x; }))
            ->Append(Tweens::DOScale(nodes[static_cast<std::size_t>(i)], 2, 0.25f))
            ->AppendCallback([&v] { v += 1; })
            ->Append(Tweens::Value(1.0f, 0.0f, 0.15f, [&v](float x) { v = x; }))
            ->SetLoops(-1);
    }
    auto& manager = engine::TweenManager::Instance();
    manager.Update(1 / 60.0f, 1 / 60.0f);  // adopt the new tweens
    std::size_t before = allocations.load();
    std::int64_t frames = 0;
    for (auto _ : state) {
        manager.Update(1 / 60.0f, 1 / 60.0f);
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocations.load() - before) /
                                     static_cast<double>(std::max<std::int64_t>(frames, 1));
    state.SetItemsProcessed(frames * (n + n / 4));
    benchmark::DoNotOptimize(v);
}
BENCHMARK(BM_SteadyFrame)->Arg(64)->Arg(512)->Arg(4096);

// A short tween made, run to its end and recycled each iteration: the pool keeps it cheap.
void BM_MakeAndFinish(benchmark::State& state) {
    World world;
    engine::Node* node = engine::Node::Create("n");
    auto& manager = engine::TweenManager::Instance();
    std::size_t before = allocations.load();
    std::int64_t rounds = 0;
    for (auto _ : state) {
        Tweens::DOScale(node, 2, 0.01f)->OnComplete([node] { node->localScale = {1, 1}; });
        manager.Update(1 / 60.0f, 1 / 60.0f);
        manager.Update(1 / 60.0f, 1 / 60.0f);
        ++rounds;
    }
    state.counters["allocs/tween"] = static_cast<double>(allocations.load() - before) /
                                     static_cast<double>(std::max<std::int64_t>(rounds, 1));
}
BENCHMARK(BM_MakeAndFinish);

}  // namespace

BENCHMARK_MAIN();
