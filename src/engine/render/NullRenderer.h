#pragma once
// The renderer of pure headless runs: keeps a size (for layout) and draws nothing.

#include "engine/render/Renderer.h"

namespace engine {

class NullRenderer final : public Renderer {
public:
    explicit NullRenderer(PixelSize size) : _size(size) {}

    RendererKind kind() const override { return RendererKind::None; }
    PixelSize outputSize() const override { return _size; }
    void Clear(Color) override {}
    bool ReadPixels(std::vector<std::uint8_t>&, PixelSize&) const override { return false; }
    RenderContext& context() override { return _nothing; }
    void Resize(PixelSize size) { _size = size; }

private:
    RenderContext _nothing;
    PixelSize _size;
};

}  // namespace engine
