#pragma once
// The desktop window: an SDL window, its size, and its part of the event traffic (closing the
// window asks the application to quit; resizing updates the size). Owned by the render system.

#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/render/Renderer.h"

struct SDL_Window;

namespace engine {

struct WindowSettings {
    std::string title{Application::productName()};
    PixelSize size{720, 1280};  // asked size in pixels; shrunk, keeping its shape, to fit the display
    bool resizable = true;
};

class Window {
public:
    // Initialises SDL video. nullptr with an error line when there is no display or the window
    // cannot be made.
    static std::unique_ptr<Window> Create(const WindowSettings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return _window; }
    std::uint32_t id() const { return _id; }
    // Client area in pixels.
    PixelSize size() const;
    void SetTitle(const std::string& title);

    explicit Window(SDL_Window* window);  // use Create

private:
    SDL_Window* _window;
    std::uint32_t _id;
    int _listener;
};

}  // namespace engine
