#pragma once
// Draws the scene once per frame. Owns the renderer (and the window, when there is one),
// registers a Draw hook on the engine that clears, draws DrawOrderOf's graphics in order
// and presents, keeps Screen's size current and, with a window, polls the event pump as an
// Input hook. Screenshots read the offscreen surface, or draw the frame once more offscreen
// when the frames go to a window or nowhere.
//
//   engine::RenderSystem render(engine, {.kind = engine::RendererKind::Window});     // a window
//   engine::RenderSystem render(engine, {.kind = engine::RendererKind::Offscreen});  // pixels in memory
//   engine::RenderSystem render(engine, {.kind = engine::RendererKind::None});       // nothing at all
//   render.SaveScreenshot("shot.png");

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Math.h"
#include "core/Registration.h"
#include "engine/Application.h"
#include "engine/render/Renderer.h"

namespace engine {

class Engine;
class Graphic;
class OffscreenRenderer;
class Window;

struct RenderSettings {
    RendererKind kind = RendererKind::Offscreen;
    PixelSize size{720, 1280};                      // window, surface, or pretended screen size in pixels
    std::string title{Application::productName()};  // window only
    bool vsync = true;                              // window only
    bool resizable = true;                          // window only
    Color clearColor = Color::black();
};

class RenderSystem {
public:
    // A window that cannot be made (no display) falls back to offscreen with an error line; an
    // offscreen surface that cannot be made falls back to none. kind() tells what was made.
    // The engine must outlive the render system (its destructor removes the hooks).
    explicit RenderSystem(Engine& engine, RenderSettings settings = {});
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // The newest live render system, or nullptr.
    static RenderSystem* Current();

    RendererKind kind() const { return _renderer->kind(); }
    Renderer& renderer() { return *_renderer; }
    Window* window() const { return _window.get(); }
    const RenderSettings& settings() const { return _settings; }
    void SetClearColor(Color color) { _settings.clearColor = color; }
    // Width over height of the widest area a window draws in (see WindowRenderer); 0: the whole
    // window. Other renderers draw their whole surface.
    void SetMaxAspect(float widthOverHeight);

    // What the Draw hook runs: clear, draw the scene, present. Nothing for RendererKind::None.
    void DrawFrame();
    // Clears `target` and draws the engine's scene into it, without presenting.
    void DrawScene(Renderer& target);
    int framesDrawn() const { return _framesDrawn; }
    // Figures of the last frame drawn.
    const RenderStats& lastStats() const { return _lastStats; }

    // The last frame as RGBA bytes, top row first. Offscreen: the surface as drawn (a frame is
    // drawn first if none was). Window and none: the current scene drawn once offscreen at the
    // screen size. False when no pixels could be had.
    bool ReadPixels(std::vector<std::uint8_t>& rgba, PixelSize& size);
    // A pixel of ReadPixels' frame (y down); clear when outside or unavailable.
    Color PixelAt(int x, int y);
    // Writes ReadPixels' frame as a PNG. False with an error line naming the file.
    bool SaveScreenshot(const std::filesystem::path& path);

private:
    void SyncScreen();
    std::unique_ptr<OffscreenRenderer> DrawOffscreenCopy();

    Engine* _engine;
    RenderSettings _settings;
    std::unique_ptr<Window> _window;
    std::unique_ptr<Renderer> _renderer;
    RenderStats _lastStats;
    int _framesDrawn = 0;
    Registration _drawHook, _inputHook;
    RenderSystem* _previous = nullptr;
};

}  // namespace engine
