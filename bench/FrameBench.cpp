// Frame cost of a busy UI scene: update plus drawing at 720 x 1280 of 500 images (atlas sprites,
// sliced panels, colour quads, outlined polygons, some rotated or mirrored) and 100 texts.
// Variants: offscreen drawing with steady texts, offscreen with 10 texts changing every frame
// (a score counting up), and no renderer (the update side alone).
//
// Then the real game at 720 x 1280 (templates, atlases, catalogues; a tap every 15 frames by the
// autoplay bot's choice), frame by frame, with the frame time's percentiles as counters:
//   BM_GameFrameOffscreen: update and drawing into the offscreen surface;
//   BM_GameFrameWindowSoftware: the same into a window on SDL's software renderer (the fallback on
//     machines without GL), presented every frame; needs a video driver (SDL_VIDEODRIVER=offscreen
//     works without a display) and is skipped without one.
//   BM_ScreenshotEncode: the PNG of a 720 x 1280 game frame, encoded into memory.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Window.h"
#include "engine/render/WindowRenderer.h"
#include "support/HeadlessGame.h"

#include "core/Log.h"
#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/render/Bitmap.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;

// A 256 x 256 page of 16 coloured 64 x 64 cells, each with a lighter 12-pixel rim.
std::shared_ptr<Bitmap> MakePage() {
    constexpr int size = 256, cell = 64;
    std::vector<std::uint8_t> rgba(size * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Cells are numbered row by row, 0 to 15: pixel (130, 70) gives (70 / 64) * 4 + 130 /
            // 64 = 6. The constructor of Board cuts its sprites with the same numbering.
            int index = (y / cell) * 4 + x / cell;
            int cx = x % cell, cy = y % cell;
            bool rim = cx < 12 || cy < 12 || cx >= cell - 12 || cy >= cell - 12;
            std::uint8_t* p = &rgba[static_cast<std::size_t>((y * size + x) * 4)];
            p[0] = static_cast<std::uint8_t>(40 + index * 13 + (rim ? 60 : 0));
            p[1] = static_cast<std::uint8_t>(200 - index * 9);
            p[2] = static_cast<std::uint8_t>(90 + index * 7);
            // The rim is opaque and the inside slightly translucent, so drawing a cell involves
            // blending as well as plain copying.
            p[3] = rim ? 255 : 220;
        }
    }
    return Bitmap::FromRGBA(size, size, rgba.data());
}

// Owns the engine and the renderer built on it. The order of the members matters: render is
// declared after engine, so it is destroyed first, while the engine it refers to still exists. The
// pointers in scores are not owned; they belong to nodes of the scene and dangle once the scene is
// cleared.
struct Board {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RenderSystem> render;
    std::vector<Text*> scores;
    int tick = 0;

    explicit Board(RendererKind kind) {
        Log::SetQuiet(true);
        RegisterEngineComponents();
        EngineSettings settings;
        settings.headless = true;
        engine = std::make_unique<Engine>(settings, std::make_unique<VirtualClock>());
        render = std::make_unique<RenderSystem>(*engine, RenderSettings{.kind = kind, .size = {720, 1280}});

        auto page = MakePage();
        std::vector<std::shared_ptr<Sprite>> sprites;
        // All sixteen sprites share one bitmap and differ only in region. Sprite 6, for example,
        // gets column 2 and row 1, so its region starts at (128, 64).
        for (int i = 0; i < 16; ++i) {
            auto s = std::make_shared<Sprite>();
            s->name = "cell" + std::to_string(i);
            s->bitmap = page;
            s->region = {(i % 4) * 64, (i / 4) * 64, 64, 64};
            // The border equals the 12-pixel rim painted by MakePage, so the cuts of a sliced
            // panel fall where the rim ends.
            s->border = {12, 12, 12, 12};
            sprites.push_back(std::move(s));
        }

        Node* root = Node::Create("Root");
        root->AddComponent<Canvas>();
        root->AddComponent<CanvasScaler>();
        // A fixed seed gives every variant and every run the same layout; otherwise their times
        // and draw counts could not be compared. Adding or removing a call to next shifts all
        // values after it.
        unsigned seed = 12345;
        // Linear congruential generator returning 0 to range - 1. The arithmetic is unsigned, so
        // overflow simply wraps, and the upper bits are used because the low ones of such a
        // generator repeat quickly. The range must be above zero, as it is the divisor.
        auto next = [&seed](int range) {
            seed = seed * 1103515245u + 12345u;
            return static_cast<int>((seed >> 16) % static_cast<unsigned>(range));
        };
        for (int layer = 0; layer < 5; ++layer) {
            Node* group = Node::Create("Layer" + std::to_string(layer), root);
            group->anchorMin = {0, 0};
            group->anchorMax = {1, 1};
            for (int i = 0; i < 100; ++i) {
                Node* n = Node::Create("Item", group);
                // Braces evaluate left to right, so x is drawn before y. The offsets run from -340
                // to 339 and from -620 to 619, inside half of the 720 x 1280 target.
                n->anchoredPosition = {static_cast<float>(next(680) - 340),
                                       static_cast<float>(next(1240) - 620)};
                n->sizeDelta = {static_cast<float>(30 + next(90)), static_cast<float>(30 + next(90))};
                auto* image = n->AddComponent<Image>();
                // Out of each 100 items 40 are sprites and 20 each are sliced panels, colour quads
                // and polygons. The kinds alternate among the siblings instead of coming in long
                // runs.
                const int kind = i % 5;
                if (kind <= 1) {  // sprites: screws and boxes, some turned or mirrored
                    image->SetSprite(sprites[static_cast<std::size_t>(next(16))]);
                    // About one sprite in four is turned. The angle is drawn only in that case, so
                    // the number of calls to next varies per item but stays the same from run to
                    // run.
                    n->localRotation = static_cast<float>(next(4) == 0 ? next(360) : 0);
                    if (next(4) == 0) n->localScale = {-1, 1};
                } else if (kind == 2) {  // sliced panels
                    image->SetSprite(sprites[static_cast<std::size_t>(next(16))]);
                    image->type = ImageType::Sliced;
                    n->sizeDelta = n->sizeDelta * 2;
                } else if (kind == 3) {  // plain colour quads
                    image->color = Color{next(256) / 255.0f, next(256) / 255.0f, next(256) / 255.0f, 0.8f};
                } else {  // glass panes: concave outlines with a rim
                    // An L shape: the quarter where x and y are both positive is missing, and (0,
                    // 0) is the inward corner. A size of 100 x 60 gives (-50, -30), (50, -30),
                    // (50, 0), (0, 0), (0, 30), (-50, 30).
                    float w = n->sizeDelta.x, h = n->sizeDelta.y;
                    image->SetPolygon(
                        {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, 0}, {0, 0}, {0, h / 2}, {-w / 2, h / 2}});
                    image->color = Color{0.3f, 0.6f, 0.9f, 0.8f};
                    image->outlineWidth = 3;
                    n->localRotation = static_cast<float>(next(360));
                }
            }
        }
        Node* labels = Node::Create("Labels", root);
        labels->anchorMin = {0, 0};
        labels->anchorMax = {1, 1};
        for (int i = 0; i < 100; ++i) {
            Node* n = Node::Create("Label", labels);
            // A grid of 5 columns and 20 rows: label 0 sits at (-280, -600) and label 99 at (280,
            // 540).
            n->anchoredPosition = {static_cast<float>((i % 5) * 140 - 280),
                                   static_cast<float>((i / 5) * 60 - 600)};
            n->sizeDelta = {130, 50};
            auto* text = n->AddComponent<Text>();
            // Every third label is short and the others longer: 6 gives "x6", 7 gives "Level 49".
            text->text =
                std::string(i % 3 == 0 ? "x" : "Level ").append(std::to_string(i % 3 == 0 ? i : i * 7));
            text->fontSize = 28;
            text->alignment = TextAnchor::MiddleCenter;
            if (i % 4 == 0) text->outlineWidth = 2;
            // These ten are the texts that Frame rewrites when changeTexts is set.
            if (i < 10) scores.push_back(text);
        }
        engine->Frame(1.0 / 60);  // uploads and first glyph renders happen here, outside the timing
    }

    void Frame(bool changeTexts) {
        if (changeTexts) {
            // Counting up before the texts are written makes each frame's string differ from the
            // last: "10", then "20", and so on, the same in all ten labels.
            ++tick;
            for (Text* t : scores)
                t->text = std::to_string(tick * 10);
        }
        engine->Frame(1.0 / 60);
    }
};

void Run(benchmark::State& state, RendererKind kind, bool changeTexts) {
    Board board(kind);
    // The counts are shared by all texts and outlive a board, so they are cleared after the
    // constructor's warm-up frame and before the timed loop. Otherwise that frame's glyph renders
    // would be added to the average below.
    Text::ResetStats();
    for (auto _ : state)
        board.Frame(changeTexts);
    // Draw calls and triangles describe the last frame alone, while glyph renders are averaged
    // over the iterations.
    state.counters["drawCalls"] = board.render->lastStats().drawCalls;
    state.counters["triangles"] = board.render->lastStats().triangles;
    state.counters["glyphRenders/frame"] = benchmark::Counter(static_cast<double>(Text::renderCount()) /
                                                              static_cast<double>(state.iterations()));
    // The scene is emptied while the engine and renderer are still alive. The main camera is
    // shared state that outlives this board, so it is set to a fixed size for whatever runs next.
    board.engine->scene().Clear();
    Camera::main().Set({720, 1280}, 1);
}

void BM_FrameOffscreenSteady(benchmark::State& state) {
    Run(state, RendererKind::Offscreen, false);
}
void BM_FrameOffscreenChangingTexts(benchmark::State& state) {
    Run(state, RendererKind::Offscreen, true);
}
void BM_FrameNoRenderer(benchmark::State& state) {
    Run(state, RendererKind::None, false);
}

BENCHMARK(BM_FrameOffscreenSteady)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameOffscreenChangingTexts)->Unit(benchmark::kMillisecond);
// Reported in microseconds, unlike the two variants above, so convert before comparing.
BENCHMARK(BM_FrameNoRenderer)->Unit(benchmark::kMicrosecond);

// The shared headless game with a screen, drawn into a renderer by hand.
struct Game : benchsupport::HeadlessGame {
    Game() : HeadlessGame("torqly_bench_frame_", true) { screen->SetClearColor(Color{0.1f, 0.14f, 0.2f, 1}); }
    void Draw(Renderer& target) {
        screen->DrawScene(target);
        target.Present();
    }
};

// Frame times (ms) of a game drawn into `target`: percentiles as counters.
void PlayFrames(benchmark::State& state, Game& game, Renderer& target) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> ms;
    long long frames = 0;
    for (auto _ : state) {
        if (frames++ % 15 == 0) game.Tap();
        auto t0 = Clock::now();
        game.engine.Frame(1.0 / 60);
        game.Draw(target);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) {
        return ms.empty() ? 0 : ms[static_cast<std::size_t>(q * static_cast<double>(ms.size() - 1))];
    };
    state.counters["p50_ms"] = at(0.5);
    state.counters["p90_ms"] = at(0.9);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = at(1.0);
}

void BM_GameFrameOffscreen(benchmark::State& state) {
    Game game;
    auto target = OffscreenRenderer::Create({720, 1280});
    PlayFrames(state, game, *target);
}

void BM_GameFrameWindowSoftware(benchmark::State& state) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no video driver (try SDL_VIDEODRIVER=offscreen)");
        return;
    }
    {
        Game game;
        SDL_Window* sdl = SDL_CreateWindow("bench", 0, 0, 720, 1280, SDL_WINDOW_HIDDEN);
        if (!sdl) {
            state.SkipWithError("no window");
        } else {
            Window window(sdl);
            auto target = WindowRenderer::Create(window, false);
            if (!target || target->accelerated()) {
                state.SkipWithError("no software window renderer");
            } else {
                PlayFrames(state, game, *target);
            }
        }
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void BM_ScreenshotEncode(benchmark::State& state) {
    Game game;
    auto target = OffscreenRenderer::Create({720, 1280});
    game.Draw(*target);
    std::vector<std::uint8_t> png;
    for (auto _ : state) {
        png.clear();
        if (!target->EncodePNG(png)) state.SkipWithError("cannot encode");
    }
    state.counters["bytes"] = static_cast<double>(png.size());
}

BENCHMARK(BM_GameFrameOffscreen)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrameWindowSoftware)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenshotEncode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
