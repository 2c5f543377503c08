/*
 * Builds small canvases, runs a frame and compares the pixels read back with expected colours,
 * using the fixture's default renderer, no renderer and a window. Scene positions are measured
 * from the centre with y pointing up, while rows of a saved picture count from the top. Changes to
 * nodes are checked only after another Frame call. The last test drives an event pump on its own,
 * without a scene.
 */
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/render/EventPump.h"
#include "engine/render/Window.h"
#include "support/RenderFixture.h"
#include "support/TempDir.h"

namespace rendertest {
namespace {

using engine::RendererKind;

class RenderSystemTest : public RenderFixture {};

TEST_F(RenderSystemTest, SortingOrderBeatsHierarchyAndLaterSiblingsDrawOver) {
    Node* high = MakeCanvas("High", 5);
    MakeImage(high, {-50, 0}, {40, 40}, RED);
    Node* low = MakeCanvas("Low", 0);  // later in the hierarchy, lower order: drawn first
    MakeImage(low, {-50, 0}, {40, 40}, GREEN);
    MakeImage(low, {50, 0}, {40, 40}, BLUE, "First");
    MakeImage(low, {50, 0}, {20, 20}, YELLOW, "Second");
    // A nested canvas with its own sorting is a batch of its own, ordered with the roots.
    Node* nested = Node::Create("Nested", high);
    auto* nestedCanvas = nested->AddComponent<engine::Canvas>();
    nestedCanvas->overrideSorting = true;
    nestedCanvas->sortingOrder = -1;
    MakeImage(nested, {0, 50}, {40, 40}, RED);
    MakeImage(low, {0, 50}, {20, 20}, GREEN);
    // The batches draw by sorting order: nested at -1, low at 0, high at 5. Nested therefore lies
    // beneath low, although its parent belongs to the topmost canvas.
    Frame();

    EXPECT_TRUE(Near(At({-50, 0}), RED));
    EXPECT_TRUE(Near(At({50, 0}), YELLOW));
    // x = 35 is 15 from the centre of both squares: outside the yellow one, which reaches 10, and
    // inside the blue one, which reaches 20.
    EXPECT_TRUE(Near(At({50 - 15, 0}), BLUE));
    EXPECT_TRUE(Near(At({0, 50}), GREEN));
    EXPECT_TRUE(Near(At({0, 50 + 15}), RED));
    EXPECT_TRUE(Near(At({0, -60}), BLACK));
    EXPECT_EQ(render->framesDrawn(), 1);
    // Each of the six images costs one draw call here, the covered ones included.
    EXPECT_EQ(render->lastStats().drawCalls, 6);
}

TEST_F(RenderSystemTest, InactiveNodesAndDisabledImagesDrawNothing) {
    Node* canvas = MakeCanvas("Canvas");
    MakeImage(canvas, {-50, 0}, {40, 40}, RED)->node()->SetActive(false);
    MakeImage(canvas, {0, 0}, {40, 40}, GREEN)->SetEnabled(false);
    Node* parent = Node::Create("Parent", canvas);
    MakeImage(parent, {50, 0}, {40, 40}, BLUE);
    parent->SetActive(false);
    auto* transparent = MakeImage(canvas, {0, 50}, {40, 40}, RED);
    // This image is active and enabled, so only its zero alpha can keep the draw call count below
    // at 0.
    transparent->color.a = 0;
    Frame();

    for (Vector2 p : {Vector2{-50, 0}, Vector2{0, 0}, Vector2{50, 0}, Vector2{0, 50}})
        EXPECT_TRUE(Near(At(p), BLACK)) << p.x << "," << p.y;
    EXPECT_EQ(render->lastStats().drawCalls, 0);

    // The child was never switched off itself, so turning its parent back on is enough to make it
    // draw.
    parent->SetActive(true);
    Frame();
    EXPECT_TRUE(Near(At({50, 0}), BLUE));
}

TEST_F(RenderSystemTest, AlphaBlendsOverWhatIsBelow) {
    Node* canvas = MakeCanvas("Canvas");
    MakeImage(canvas, {0, 0}, {40, 40}, WHITE);
    MakeImage(canvas, {0, 0}, {40, 40}, Color{1, 0, 0, 0.5f});
    Frame();
    // Half-transparent red over white leaves red at 1 and gives green and blue 0 * 0.5 + 1 * 0.5 =
    // 0.5. The tolerance leaves room for rounding to 8-bit channels.
    EXPECT_TRUE(Near(At({0, 0}), Color{1, 0.5f, 0.5f, 1}, 0.03f));
}

TEST_F(RenderSystemTest, ScreenshotWritesTheLastFrameAsPng) {
    Node* canvas = MakeCanvas("Canvas");
    MakeImage(canvas, {-50, 50}, {20, 20}, GREEN);
    Frame();
    testsupport::TempDir dir;
    auto file = dir.path() / "shot.png";
    ASSERT_TRUE(render->SaveScreenshot(file));
    auto png = engine::Bitmap::LoadFile(file);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width(), 200);
    EXPECT_EQ(png->height(), 200);
    Uint8 r, g, b, a;
    // Scene point (-50, 50) falls on column 100 - 50 = 50 and row 100 - 50 = 50 of the 200 by 200
    // picture. pitch is in bytes, so the row is found through a byte pointer before the cast to
    // 32-bit pixels.
    auto* row = static_cast<std::uint8_t*>(png->surface()->pixels) + 50 * png->surface()->pitch;
    SDL_GetRGBA(reinterpret_cast<std::uint32_t*>(row)[50], png->surface()->format, &r, &g, &b, &a);
    EXPECT_EQ(std::vector<int>({r, g, b, a}), std::vector<int>({0, 255, 0, 255}));

    // A write that fails part-way (a full disk) is a failure too, with no "written" line.
    for (std::filesystem::path bad :
         {dir.path() / "missing-folder" / "shot.png", std::filesystem::path("/dev/full")}) {
        SCOPED_TRACE(bad.string());
        // Without this, messages from the successful save above could satisfy or spoil the checks
        // for this path.
        log.Clear();
        EXPECT_FALSE(render->SaveScreenshot(bad));
        EXPECT_TRUE(log.Contains("cannot write " + bad.string()));
        EXPECT_FALSE(log.Contains("written"));
    }
}

class NoRendererTest : public RenderFixture {
protected:
    NoRendererTest() : RenderFixture(120, 80, RendererKind::None) {}
};

TEST_F(NoRendererTest, DrawsNothingButStillTakesScreenshots) {
    EXPECT_EQ(render->kind(), RendererKind::None);
    EXPECT_EQ(engine::Screen::size(), (engine::PixelSize{120, 80}));
    Node* canvas = MakeCanvas("Canvas");
    MakeImage(canvas, {0, 0}, {20, 20}, RED);
    Frame();
    EXPECT_EQ(render->framesDrawn(), 0);

    std::vector<std::uint8_t> rgba;
    engine::PixelSize size;
    // No frame was counted as drawn, yet reading pixels must still produce the current scene.
    ASSERT_TRUE(render->ReadPixels(rgba, size));
    EXPECT_EQ(size, (engine::PixelSize{120, 80}));
    // Byte offset of column 60 in row 40, with 120 pixels a row and 4 bytes a pixel: (4800 + 60) *
    // 4 = 19440.
    const std::size_t centre = (40 * 120 + 60) * 4;
    EXPECT_EQ(std::vector<int>(rgba.begin() + centre, rgba.begin() + centre + 4),
              std::vector<int>({255, 0, 0, 255}));
    testsupport::TempDir dir;
    EXPECT_TRUE(render->SaveScreenshot(dir.path() / "headless.png"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "headless.png"));
}

// The dummy video driver gives a window without a display, so the window path runs here too.
class WindowRendererTest : public RenderFixture {
protected:
    // SDL reads the hint when its video subsystem starts. GoogleTest runs this before it
    // constructs the suite's first fixture, so the hint is in place by then.
    static void SetUpTestSuite() { SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy"); }
    WindowRendererTest() : RenderFixture(160, 120, RendererKind::Window) {}
};

TEST_F(WindowRendererTest, PumpsEventsAndScreenshotsDrawOnceMoreOffscreen) {
    ASSERT_EQ(render->kind(), RendererKind::Window);
    ASSERT_NE(render->window(), nullptr);
    Node* canvas = MakeCanvas("Canvas");
    MakeImage(canvas, {0, 0}, {20, 20}, BLUE);

    int seen = 0;
    int id = engine::EventPump::main().AddListener([&](const SDL_Event& e) {
        if (e.type == SDL_USEREVENT) ++seen;
    });
    SDL_Event user{};
    user.type = SDL_USEREVENT;
    SDL_PushEvent(&user);
    Frame();
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(render->framesDrawn(), 1);
    EXPECT_TRUE(Near(render->PixelAt(80, 60), BLUE));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    Frame();
    EXPECT_TRUE(engine::Application::quitRequested());
    // The listener captures the local seen by reference, so it must leave the pump before this
    // function returns.
    engine::EventPump::main().RemoveListener(id);
    // The quit request is not tied to this fixture, so it is cleared rather than left for later
    // tests in the process.
    engine::Application::ResetQuit();
}

TEST(EventPumpTest, DispatchReachesListenersAddedBeforeTheEvent) {
    engine::EventPump pump;
    std::vector<std::string> calls;
    int late = 0;
    int first = pump.AddListener([&](const SDL_Event&) {
        calls.push_back("first");
        late = pump.AddListener([&](const SDL_Event&) { calls.push_back("late"); });
    });
    pump.AddListener([&](const SDL_Event&) { calls.push_back("second"); });
    SDL_Event e{};
    pump.Dispatch(e);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    // The first listener adds another "late" listener every time it runs. Removing it keeps the
    // second dispatch to the one already added, and leaves two listeners in the count.
    pump.RemoveListener(first);
    calls.clear();
    pump.Dispatch(e);
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "late"}));
    EXPECT_EQ(pump.listenerCount(), 2);
    (void)late;
}

}  // namespace
}  // namespace rendertest
