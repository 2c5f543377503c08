#include "engine/render/RenderSystem.h"

#include <cmath>

#include "core/Log.h"
#include "engine/Engine.h"
#include "engine/render/EventPump.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"
#include "engine/render/WindowRenderer.h"
#include "engine/ui/Camera.h"
#include "engine/ui/DrawOrder.h"

namespace engine {
namespace {
RenderSystem*& CurrentSlot() {
    static RenderSystem* current = nullptr;
    return current;
}
}  // namespace

RenderSystem::RenderSystem(Engine& engine, RenderSettings settings) : _engine(&engine), _settings(settings) {
    if (_settings.size.width <= 0 || _settings.size.height <= 0) {
        Log::Error("[Render] screen size must be positive; using 720x1280");
        _settings.size = {720, 1280};
    }
    if (_settings.kind == RendererKind::Window) {
        _window = Window::Create({_settings.title, _settings.size, _settings.resizable});
        if (_window) {
            _renderer = WindowRenderer::Create(*_window, _settings.vsync);
            // A window that gets no renderer is dropped at once, so a non-null _window below means
            // frames really go to it.
            if (!_renderer) _window.reset();
        }
        if (!_renderer) Log::Error("[Render] no window; drawing offscreen instead");
    }
    if (!_renderer && _settings.kind != RendererKind::None) {
        _renderer = OffscreenRenderer::Create(_settings.size);
        if (!_renderer) Log::Error("[Render] no offscreen surface; drawing nothing");
    }
    if (!_renderer) _renderer = std::make_unique<NullRenderer>(_settings.size);
    // Gives Screen and the camera the size actually obtained before any frame is drawn.
    SyncScreen();

    _drawHook = engine.AddHook(FramePhase::Draw, [this] { DrawFrame(); });
    if (_window) {
        _inputHook = engine.AddHook(FramePhase::Input, [this] {
            // Polling comes first, so a resize handled there reaches Screen and the camera in the
            // same pass.
            EventPump::main().Poll();
            SyncScreen();
        });
    }
    // Remembers the system that was current so the destructor can restore it; this expects the
    // newest system to be destroyed first.
    _previous = CurrentSlot();
    CurrentSlot() = this;
}

RenderSystem::~RenderSystem() {
    _drawHook.Remove();
    _inputHook.Remove();
    if (CurrentSlot() == this) CurrentSlot() = _previous;
    _renderer.reset();  // before the window it draws into
    _window.reset();
}

RenderSystem* RenderSystem::Current() {
    return CurrentSlot();
}

void RenderSystem::SetMaxAspect(float widthOverHeight) {
    if (_renderer->kind() != RendererKind::Window) return;
    static_cast<WindowRenderer&>(*_renderer).SetMaxAspect(widthOverHeight);
    SyncScreen();
}

void RenderSystem::SyncScreen() {
    PixelSize size = _renderer->outputSize();
    // An empty output keeps the last usable size, since the camera below would otherwise be given
    // zero dimensions.
    if (size.width <= 0 || size.height <= 0) return;
    Screen::SetSize(size);
    Camera& camera = Camera::main();
    Vector2 pixels{static_cast<float>(size.width), static_cast<float>(size.height)};
    // Without a canvas scaler the camera at least covers the screen at its current scale.
    if (!(camera.screenSize() == pixels)) camera.Set(pixels, camera.scaleFactor());
}

void RenderSystem::DrawScene(Renderer& target) {
    target.Clear(_settings.clearColor);
    RenderContext& context = target.context();
    context.BeginFrame(Camera::main());
    for (const Graphic* g : DrawOrderOf(_engine->scene()))
        g->Draw(context);
    context.Flush();
}

void RenderSystem::DrawFrame() {
    if (_renderer->kind() == RendererKind::None) return;
    DrawScene(*_renderer);
    // Copied here because the context clears its figures at the next BeginFrame. Offscreen copies
    // skip this function and so leave _lastStats and _framesDrawn alone.
    _lastStats = _renderer->context().stats();
    _renderer->Present();
    ++_framesDrawn;
}

std::unique_ptr<OffscreenRenderer> RenderSystem::DrawOffscreenCopy() {
    Vector2 pixels = Camera::main().screenSize();
    // Rounds instead of truncating, so a float such as 1279.9999 still gives 1280 rows.
    PixelSize size{static_cast<int>(std::lround(pixels.x)), static_cast<int>(std::lround(pixels.y))};
    auto offscreen = OffscreenRenderer::Create(size);
    if (offscreen) DrawScene(*offscreen);
    return offscreen;
}

bool RenderSystem::ReadPixels(std::vector<std::uint8_t>& rgba, PixelSize& size) {
    if (_renderer->kind() == RendererKind::Offscreen) {
        // Only the very first read draws; later reads return the last drawn frame, even if the
        // scene has changed since.
        if (_framesDrawn == 0) DrawFrame();
        return _renderer->ReadPixels(rgba, size);
    }
    auto copy = DrawOffscreenCopy();
    return copy && copy->ReadPixels(rgba, size);
}

Color RenderSystem::PixelAt(int x, int y) {
    if (_renderer->kind() == RendererKind::Offscreen) {
        if (_framesDrawn == 0) DrawFrame();
        return static_cast<OffscreenRenderer&>(*_renderer).PixelAt(x, y);
    }
    // Outside offscreen mode every call redraws the whole scene, so for many pixels one ReadPixels
    // is far cheaper.
    auto copy = DrawOffscreenCopy();
    return copy ? copy->PixelAt(x, y) : Color::clear();
}

bool RenderSystem::SaveScreenshot(const std::filesystem::path& path) {
    bool ok = false;
    if (_renderer->kind() == RendererKind::Offscreen) {
        if (_framesDrawn == 0) DrawFrame();
        ok = static_cast<OffscreenRenderer&>(*_renderer).SavePNG(path);
    } else if (auto copy = DrawOffscreenCopy()) {
        ok = copy->SavePNG(path);
    } else {
        Log::Error("[Render] cannot take a screenshot for " + path.string());
    }
    if (ok) Log::Info("[Render] screenshot written to " + path.string());
    return ok;
}

}  // namespace engine
