// The desktop ad SDK's per-frame tick, as the app runs it every frame on the engine's clock.
//   BM_AdTickIdle: a tick with nothing due (an initialised SDK with an ad loaded and waiting),
//     with a frame's worth of other work between ticks (untimed), so an idle worker is asleep.
//   BM_AdTickLoading: the same while a load is in flight and completes every 0.8 s of SDK time.
// Run: build/release/bin/torqly_bench_ads.

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "platform/ads/DesktopAdSdk.h"

namespace {

using platform::DesktopAdSdk;

// The rest of a frame, outside the timing.
void RestOfFrame(benchmark::State& state) {
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::microseconds(50));
    state.ResumeTiming();
}

void BM_AdTickIdle(benchmark::State& state) {
    DesktopAdSdk sdk;
    double now = 0;
    sdk.Initialize();
    sdk.LoadRewardedAd("unit");
    for (int i = 0; i < 600; ++i)
        sdk.Tick(now += 1.0 / 60);
    for (auto _ : state) {
        sdk.Tick(now += 1.0 / 60);
        RestOfFrame(state);
    }
}
BENCHMARK(BM_AdTickIdle)->Iterations(20000);

void BM_AdTickLoading(benchmark::State& state) {
    DesktopAdSdk sdk;
    double now = 0;
    sdk.Initialize();
    int frames = 0;
    for (auto _ : state) {
        if (++frames % 48 == 0) sdk.LoadRewardedAd("unit");  // one load in flight most of the time
        sdk.Tick(now += 1.0 / 60);
        RestOfFrame(state);
    }
}
BENCHMARK(BM_AdTickLoading)->Iterations(20000);

}  // namespace

BENCHMARK_MAIN();
