#pragma once
// An engine drawing into a small offscreen surface at one pixel per canvas unit, so canvas
// point (x, y) is pixel (width/2 + x, height/2 - y). Helpers build canvases and images and read
// pixels back.

#include <SDL.h>

#include <memory>

#include "engine/Resources.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Fonts.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"

namespace rendertest {

using engine::Color;
using engine::Node;
using engine::Vector2;

constexpr Color BLACK{0, 0, 0, 1}, RED{1, 0, 0, 1}, GREEN{0, 1, 0, 1}, BLUE{0, 0, 1, 1}, YELLOW{1, 1, 0, 1},
    WHITE{1, 1, 1, 1};

inline bool Near(Color a, Color b, float tolerance = 0.02f) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

// A bitmap of solid blocks: `colors` row-major, each block `cell` pixels square.
inline std::shared_ptr<engine::Bitmap> Blocks(int columns, int rows, int cell,
                                              std::initializer_list<Color> colors) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(columns * cell * rows * cell * 4));
    const Color* c = colors.begin();
    for (int y = 0; y < rows * cell; ++y) {
        for (int x = 0; x < columns * cell; ++x) {
            Color k = c[(y / cell) * columns + x / cell];
            std::uint8_t* p = &rgba[static_cast<std::size_t>((y * columns * cell + x) * 4)];
            p[0] = Color::ToByte(k.r), p[1] = Color::ToByte(k.g), p[2] = Color::ToByte(k.b),
            p[3] = Color::ToByte(k.a);
        }
    }
    return engine::Bitmap::FromRGBA(columns * cell, rows * cell, rgba.data());
}

class RenderFixture : public testsupport::EngineFixture {
protected:
    explicit RenderFixture(int width = 200, int height = 200,
                           engine::RendererKind kind = engine::RendererKind::Offscreen)
        : _savedRoot(engine::Resources::Root()) {
        render = std::make_unique<engine::RenderSystem>(
            eng(), engine::RenderSettings{.kind = kind, .size = {width, height}});
        engine::Camera::main().Set({static_cast<float>(width), static_cast<float>(height)}, 1);
        scene().SetCanvasSize({static_cast<float>(width), static_cast<float>(height)});
        engine::Text::ResetStats();
    }
    ~RenderFixture() override {
        scene().Clear();
        render.reset();
        engine::SpriteAtlas::UnloadAll();
        engine::Text::ClearCache();
        engine::Fonts::UnloadAll();
        engine::Screen::Reset();
        engine::Camera::main().Set({720, 1280}, 1);
        engine::Resources::SetRoot(_savedRoot);
    }

    // A root canvas covering the screen.
    Node* MakeCanvas(const char* name, int sortingOrder = 0) {
        Node* n = Node::Create(name);
        n->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
        return n;
    }
    // A centred rectangle image of `size` at canvas point `at`.
    engine::Image* MakeImage(Node* parent, Vector2 at, Vector2 size, Color color,
                             const char* name = "Image") {
        Node* n = Node::Create(name, parent);
        n->anchoredPosition = at;
        n->sizeDelta = size;
        auto* image = n->AddComponent<engine::Image>();
        image->color = color;
        return image;
    }
    // The pixel under canvas point p after the last frame.
    Color At(Vector2 p) {
        Vector2 s = engine::Camera::main().WorldToScreenPoint(p);
        return render->PixelAt(static_cast<int>(std::floor(s.x)), static_cast<int>(std::floor(s.y)));
    }

    std::unique_ptr<engine::RenderSystem> render;

private:
    std::filesystem::path _savedRoot;
};

}  // namespace rendertest
