// Stored form of the player records: object graph + scramble + Base64, and back.
// Counters: text_bytes, the stored text's size; allocs/op, heap allocations per call once warm.
// Run: build/release/bin/torqly_bench_serialize

#include <benchmark/benchmark.h>

#include "data/records/CountInfo.h"
#include "data/records/DeviceInfo.h"
#include "data/records/ResUpInfo.h"
#include "data/records/SettingInfo.h"
#include "data/serialization/SerializeUtil.h"
#include "support/AllocationCounter.h"

using namespace torqly;

namespace {

// Sample record with several fields filled in, so that the stored text carries real content and
// not just defaults.
CountInfo Count() {
    CountInfo c;
    c.isGuideFinish = true;
    c.launchTime = 42;
    c.historyMaxScore = 12345;
    c.gameEndlessTotal = 300;
    c.gameEndlessCountToday = 7;
    c.date = "9/1/2024";
    return c;
}

DeviceInfo Device() {
    DeviceInfo d;
    d.udid = "0f8fad5b-d9cb-469f-a165-70867728950e";
    // This value does not fit in 32 bits, so the record includes a wide integer.
    d.user_id = 1234567890123;
    d.idfa = "000000";
    d.af_status = "Organic";
    d.media_source = "organic";
    return d;
}

ResUpInfo ResUp() {
    ResUpInfo r;
    // The nested configuration must be created before the lines below write through it.
    r.cfg.emplace();
    r.cfg->version = 20240901;
    r.cfg->min_app_version = 2;
    // One list holds a single entry and the other two, so lists of different lengths are covered.
    r.cfg->url_floor = std::vector<std::string>{"https://cdn.example/torqlyapp/develop/Floors1_100.json"};
    r.cfg->url_level = std::vector<std::string>{"https://cdn.example/torqlyapp/develop/Levels1_500.json",
                                                "https://cdn.example/torqlyapp/develop/Levels501_1000.json"};
    return r;
}

using benchsupport::AllocsPerOp;

template <class T>
void BM_ToStoredText(benchmark::State& state, T record) {
    std::size_t bytes = 0;
    AllocsPerOp allocs;
    for (auto _ : state) {
        allocs.Tick();
        std::string text = SerializeUtil::SerializeToString(record, true);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    allocs.Report(state);
    state.counters["text_bytes"] = static_cast<double>(bytes);
}

// As a save does it: into a kept text.
template <class T>
void BM_ToStoredTextInto(benchmark::State& state, T record) {
    std::string text;
    AllocsPerOp allocs;
    for (auto _ : state) {
        allocs.Tick();
        SerializeUtil::SerializeToString(record, true, text);
        benchmark::DoNotOptimize(text);
    }
    allocs.Report(state);
}

template <class T>
void BM_FromStoredText(benchmark::State& state, T record) {
    std::string text = SerializeUtil::SerializeToString(record, true);
    AllocsPerOp allocs;
    for (auto _ : state) {
        allocs.Tick();
        auto back = SerializeUtil::Deserialize<T>(text, true);
        benchmark::DoNotOptimize(back);
    }
    allocs.Report(state);
}

// One iteration writes and reads back all four records, so its time is the sum of eight
// conversions. The setting record keeps its default values.
void BM_AllFourRoundTrip(benchmark::State& state) {
    CountInfo c = Count();
    DeviceInfo d = Device();
    ResUpInfo r = ResUp();
    SettingInfo s;
    for (auto _ : state) {
        auto c2 = SerializeUtil::Deserialize<CountInfo>(SerializeUtil::SerializeToString(c, true), true);
        auto d2 = SerializeUtil::Deserialize<DeviceInfo>(SerializeUtil::SerializeToString(d, true), true);
        auto r2 = SerializeUtil::Deserialize<ResUpInfo>(SerializeUtil::SerializeToString(r, true), true);
        auto s2 = SerializeUtil::Deserialize<SettingInfo>(SerializeUtil::SerializeToString(s, true), true);
        // Marking each result as used keeps the compiler from dropping the work that produced it.
        benchmark::DoNotOptimize(c2);
        benchmark::DoNotOptimize(d2);
        benchmark::DoNotOptimize(r2);
        benchmark::DoNotOptimize(s2);
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_ToStoredText, CountInfo, Count());
BENCHMARK_CAPTURE(BM_ToStoredText, DeviceInfo, Device());
BENCHMARK_CAPTURE(BM_ToStoredText, ResUpInfo, ResUp());
BENCHMARK_CAPTURE(BM_ToStoredText, SettingInfo, SettingInfo{});
BENCHMARK_CAPTURE(BM_ToStoredTextInto, CountInfo, Count());
BENCHMARK_CAPTURE(BM_ToStoredTextInto, ResUpInfo, ResUp());
BENCHMARK_CAPTURE(BM_FromStoredText, CountInfo, Count());
BENCHMARK_CAPTURE(BM_FromStoredText, DeviceInfo, Device());
BENCHMARK_CAPTURE(BM_FromStoredText, ResUpInfo, ResUp());
BENCHMARK_CAPTURE(BM_FromStoredText, SettingInfo, SettingInfo{});
BENCHMARK(BM_AllFourRoundTrip);

BENCHMARK_MAIN();
