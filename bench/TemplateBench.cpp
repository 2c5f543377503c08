// Template instantiation and live-tree cloning: a 10-node template with a canvas, buttons and
// graphics, built under a parent and destroyed again each iteration.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/res/Template.h"
#include "engine/ui/Graphic.h"

namespace {

// Draws nothing, so the templates carry a graphic component without any drawing code of its own.
// BenchWorld registers it because the template names it by the text "BenchGraphic".
class BenchGraphic : public engine::Graphic {
    TORQLY_COMPONENT(BenchGraphic)
public:
    void Draw(engine::RenderContext&) const override {}
};

// Root with a canvas; three rows, each with a button (graphic + button) holding two graphic children.
nlohmann::json TenNodeTemplate() {
    using nlohmann::json;
    json rows = json::array();
    // The node count is 1 panel + 3 rows * (1 row + 2 icons) = 10, the number
    // BM_InstantiateTemplate checks; change the loops and that check together.
    for (int r = 0; r < 3; ++r) {
        json icons = json::array();
        for (int i = 0; i < 2; ++i)
            icons.push_back(
                {{"name", "Icon" + std::to_string(i)},
                 {"rect", {{"anchoredPosition", {i * 20, 0}}, {"sizeDelta", {16, 16}}}},
                 {"components", json::array({{{"type", "BenchGraphic"}, {"color", "#FF8800FF"}}})}});
        rows.push_back({{"name", "Row" + std::to_string(r)},
                        {"rect", {{"anchoredPosition", {0, r * 60}}, {"sizeDelta", {200, 50}}}},
                        {"components",
                         json::array({{{"type", "BenchGraphic"}, {"color", "#202020FF"}},
                                      {{"type", "Button"}, {"transition", "Scale"}, {"pressedScale", 0.9}}})},
                        {"children", icons}});
    }
    // nlohmann::json makes a brace list an object when each element is a two-element array led by
    // a string, else an array. So the rect entries nest as objects while {0, 0} stays an array;
    // the component lists say json::array outright.
    return {{"name", "Panel"},
            {"layer", "UI"},
            {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}}},
            {"components", json::array({{{"type", "Canvas"}, {"sortingOrder", 3}}})},
            {"children", rows}};
}

// The setting each benchmark builds for itself: registered components, a temporary resource folder
// with the template in it, a headless engine and a parent node.
struct BenchWorld {
    BenchWorld() {
        engine::RegisterEngineComponents();
        engine::ComponentRegistry::Register<BenchGraphic>();
        // The process id keeps two runs at the same time from sharing a folder.
        dir =
            std::filesystem::temp_directory_path() / ("torqly_template_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "UI");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything loads it.
        std::ofstream(dir / "UI" / "Panel.json") << TenNodeTemplate().dump(2);
        engine::Resources::SetRoot(dir);
        engine::EngineSettings settings;
        settings.headless = true;
        eng = std::make_unique<engine::Engine>(settings, std::make_unique<engine::VirtualClock>());
        parent = engine::Node::Create("Parent");
    }
    ~BenchWorld() {
        eng.reset();
        // With the error_code a failed removal does not throw; an exception leaving a destructor
        // would end the process.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    std::unique_ptr<engine::Engine> eng;
    engine::Node* parent = nullptr;
};

void BM_InstantiateTemplate(benchmark::State& state) {
    BenchWorld world;
    // Loaded ahead of the timed loop, so a missing template or a wrong node count is reported as
    // an error and not measured.
    auto t = engine::Resources::LoadTemplate("UI/Panel");
    if (!t || t->nodeCount() != 10) {
        state.SkipWithError("template did not load");
        return;
    }
    for (auto _ : state) {
        engine::Node* n = engine::Resources::Instantiate("UI/Panel", world.parent);
        benchmark::DoNotOptimize(n);
        // Destroying inside the loop is part of the measured cost and keeps copies from piling up
        // under the parent.
        engine::Node::DestroyImmediate(n);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InstantiateTemplate);

void BM_CloneLiveTree(benchmark::State& state) {
    BenchWorld world;
    // The original stays under the same parent for the whole run, so each clone is its sibling.
    engine::Node* original = engine::Resources::Instantiate("UI/Panel", world.parent);
    if (!original) {
        state.SkipWithError("template did not load");
        return;
    }
    for (auto _ : state) {
        engine::Node* n = engine::Resources::Instantiate(*original, world.parent);
        benchmark::DoNotOptimize(n);
        engine::Node::DestroyImmediate(n);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CloneLiveTree);

// Parsing alone (what a first load costs), for comparison.
void BM_ParseTemplate(benchmark::State& state) {
    BenchWorld world;
    // Compact text, unlike the indented file BenchWorld writes, so no indentation is parsed here.
    std::string text = TenNodeTemplate().dump();
    for (auto _ : state) {
        auto t = engine::Template::Parse(text, "UI/Panel.json");
        benchmark::DoNotOptimize(t);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseTemplate);

}  // namespace

BENCHMARK_MAIN();
