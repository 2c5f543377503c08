/*
 * Creates and owns an SDL window together with one reference on SDL's video subsystem. Create
 * checks the size, starts video, fits the size to the display and passes the raw handle to the
 * constructor, which subscribes to the main event pump to turn close requests into
 * Application::Quit. SetIcon copies a sprite's region off its atlas page.
 */
#include "engine/render/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "engine/Application.h"
#include "engine/render/EventPump.h"
#include "engine/render/Sprite.h"

namespace engine {
namespace {

// The asked size, scaled down uniformly so that it fits 90 % of the display's usable area.
PixelSize FitToDisplay(PixelSize asked) {
    SDL_Rect usable;
    // When the display cannot be measured, the asked size is used unchanged.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return asked;
    // The 1.0 prevents enlarging. Asking 720x1280 on a usable area of 1920x1000 gives min(1, 2.4,
    // 0.703125), so the window becomes 506x900.
    double fit = std::min({1.0, 0.9 * usable.w / asked.width, 0.9 * usable.h / asked.height});
    if (fit >= 1.0) return asked;
    return {std::max(1, static_cast<int>(std::lround(asked.width * fit))),
            std::max(1, static_cast<int>(std::lround(asked.height * fit)))};
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowSettings& settings) {
    if (settings.size.width <= 0 || settings.size.height <= 0) {
        Log::Error("[Render] window needs a positive size");
        return nullptr;
    }
    // SDL counts these initialisations, so each success needs one matching quit: on the failure
    // path below, or in the destructor once a Window exists.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("[Render] no video: ") + SDL_GetError());
        return nullptr;
    }
    PixelSize size = FitToDisplay(settings.size);
    if (size != settings.size)
        Log::Info("[Render] window " + std::to_string(settings.size.width) + "x" +
                  std::to_string(settings.size.height) + " does not fit the display; using " +
                  std::to_string(size.width) + "x" + std::to_string(size.height));
    Uint32 flags = SDL_WINDOW_SHOWN | (settings.resizable ? SDL_WINDOW_RESIZABLE : 0);
    SDL_Window* window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, size.width, size.height, flags);
    if (!window) {
        Log::Error(std::string("[Render] cannot create window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::make_unique<Window>(window);
}

Window::Window(SDL_Window* window) : _window(window), _id(SDL_GetWindowID(window)) {
    _listener = EventPump::main().AddListener([this](const SDL_Event& e) {
        // SDL_QUIT counts whatever its source, but a close event must carry this window's id, so
        // closing another window does not quit.
        if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.windowID == _id &&
                                   e.window.event == SDL_WINDOWEVENT_CLOSE))
            Application::Quit();
    });
}

Window::~Window() {
    _listener.Remove();
    // The window goes before the video subsystem it depends on.
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

PixelSize Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return {w, h};
}

void Window::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(_window, title.c_str());
}

}  // namespace engine

namespace engine {

bool Window::SetIcon(const Sprite& sprite) {
    SDL_Surface* page = sprite.bitmap ? sprite.bitmap->surface() : nullptr;
    if (!page || sprite.region.width <= 0 || sprite.region.height <= 0) {
        Log::Error("[Render] no pixels for the window icon " + sprite.name);
        return false;
    }
    // The new surface starts fully transparent and has the region's size, so the blit fills it
    // exactly.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, sprite.region.width, sprite.region.height, 32,
                                                       SDL_PIXELFORMAT_RGBA32);
    if (!icon) {
        Log::Error(std::string("[Render] cannot make the window icon: ") + SDL_GetError());
        return false;
    }
    SDL_Rect from{sprite.region.x, sprite.region.y, sprite.region.width, sprite.region.height};
    // A straight copy of the pixels: the page's own blend mode is put back afterwards.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetSurfaceBlendMode(page, &mode);
    // With blending on, translucent pixels would be mixed into the empty icon and darkened: a red
    // of 200 at alpha 128 would land as about 100.
    SDL_SetSurfaceBlendMode(page, SDL_BLENDMODE_NONE);
    bool ok = SDL_BlitSurface(page, &from, icon, nullptr) == 0;
    SDL_SetSurfaceBlendMode(page, mode);
    if (ok)
        SDL_SetWindowIcon(_window, icon);
    else
        Log::Error(std::string("[Render] cannot make the window icon: ") + SDL_GetError());
    // SDL keeps its own copy of the icon, so the surface is freed whether or not the blit worked.
    SDL_FreeSurface(icon);
    return ok;
}

}  // namespace engine
