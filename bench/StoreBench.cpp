// The persistent store's costs: a flush of the four player records (about 2 KB of text each) and an open.
// The data folder is made under the system temp folder (TMPDIR): point TMPDIR at a real disk to measure a
// durable commit, since a RAM-backed /tmp makes the fsync free. allocs/flush: heap allocations per round of
// four writes and a flush, once warm.

#include "engine/store/KeyValueStore.h"

#include <benchmark/benchmark.h>

#include "support/AllocationCounter.h"

#include <filesystem>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

const char* const KEYS[] = {"PDI_CountInfo", "PDI_DeviceInfo", "PDI_ResUpInfo", "PDI_SettingInfo"};

class BenchFolder {
public:
    BenchFolder()
        : _path(fs::temp_directory_path() /
                ("torqly-bench-store-" + std::to_string(std::random_device{}()))) {
        fs::remove_all(_path);
    }
    ~BenchFolder() {
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    std::string str() const { return _path.string(); }

private:
    fs::path _path;
};

void BM_FlushFourRecords(benchmark::State& state) {
    BenchFolder folder;
    engine::KeyValueStore store(folder.str());
    if (!store.IsOpen()) state.SkipWithError(store.LastError().c_str());
    std::string record(2048, 'A');
    std::size_t round = 0;
    benchsupport::AllocsPerOp allocs;
    for (auto _ : state) {
        allocs.Tick();
        ++round;
        for (const char* key : KEYS) {
            record[round % record.size()] =
                static_cast<char>('A' + round % 26);  // a changed record every time
            store.SetString(key, record);
        }
        if (!store.Flush()) state.SkipWithError("flush failed");
    }
    allocs.Report(state, "allocs/flush");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 4);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4 * 2048);
}
BENCHMARK(BM_FlushFourRecords)->Unit(benchmark::kMicrosecond);

void BM_OpenWithFourRecords(benchmark::State& state) {
    BenchFolder folder;
    {
        engine::KeyValueStore store(folder.str());
        for (const char* key : KEYS)
            store.SetString(key, std::string(2048, 'A'));
        store.Flush();
    }
    for (auto _ : state) {
        engine::KeyValueStore store(folder.str());
        benchmark::DoNotOptimize(store.GetString(KEYS[0]));
    }
}
BENCHMARK(BM_OpenWithFourRecords)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
