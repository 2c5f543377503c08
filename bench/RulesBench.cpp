// Catalogue decoding and sequence dealing: what a game start and a long endless game cost.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "rules/TQCatalogCodec.h"
#include "rules/TQConfig.h"
#include "rules/TQSequenceEndless.h"

using namespace torqly;

namespace {

// Builds a repeatable catalogue with ids from 1 to count. The type cycles through the first five
// size types, so floors 1 and 6 share one.
std::vector<TQ_Floor> MakeFloors(int count) {
    std::vector<TQ_Floor> floors;
    for (int id = 1; id <= count; ++id) {
        TQ_Floor f;
        f.id = id;
        f.type = ALL_SIZE_TYPES[(id - 1) % 5];
        // The modulo keeps pane ids within 1 to 36: floor 35 with g = 1 wraps to 1.
        for (int g = 0; g < 4; ++g)
            f.glasses.push_back({1 + (id + g) % 36, {g * 40.0f, -g * 30.0f}, 45, g % 2 == 0, false});
        f.holeCount = 10;
        floors.push_back(f);
    }
    return floors;
}

void BM_DecodeFloorCatalogue(benchmark::State& state) {
    // Encoding happens once, outside the timing; the loop measures decoding alone.
    std::string text = TQCatalogCodec::EncodeJsonText(TQCatalogCodec::ToJson(MakeFloors(100)).dump());
    for (auto _ : state)
        benchmark::DoNotOptimize(TQCatalogCodec::ReadFloors(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DecodeFloorCatalogue);

void BM_EndlessGameStart(benchmark::State& state) {
    // The catalogue is shared state, so it is replaced rather than inherited from an earlier
    // benchmark.
    TQConfig::Clear();
    TQConfig::Init(TQConfigBean{MakeFloors(100), std::nullopt});
    std::int32_t seed = 1;
    for (auto _ : state) {
        // A new seed per iteration spreads the measurement over different games. The constructor
        // is timed too.
        TQSequenceEndless seq(seed++, true);
        benchmark::DoNotOptimize(seq.NextFloor());
    }
}
BENCHMARK(BM_EndlessGameStart);

void BM_EndlessDealThousandBoxesAndFloors(benchmark::State& state) {
    TQConfig::Clear();
    TQConfig::Init(TQConfigBean{MakeFloors(100), std::nullopt});
    for (auto _ : state) {
        // One iteration covers a construction and 2000 deals, with the same seed each time so that
        // iterations are comparable.
        TQSequenceEndless seq(7, true);
        for (int i = 0; i < 1000; ++i) {
            benchmark::DoNotOptimize(seq.NextBoxColor());
            benchmark::DoNotOptimize(seq.NextFloor());
        }
    }
}
BENCHMARK(BM_EndlessDealThousandBoxesAndFloors);

}  // namespace

BENCHMARK_MAIN();
