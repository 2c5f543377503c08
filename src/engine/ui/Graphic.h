#pragma once
// Base of everything a canvas draws (images, texts). Owns no resources of the renderer: drawing
// goes through the RenderContext the renderer passes in.

#include "core/Math.h"
#include "engine/ComponentRegistry.h"

namespace engine {

class RenderContext;

class Graphic : public Component {
public:
    Color color = Color::white();
    // Whether UI ray-casts can hit it.
    bool raycastTarget = true;

    // World-space hit test for ray-casts; default: inside the node's rectangle.
    virtual bool Raycast(Vector2 worldPoint) const;
    // Draws with the node's world transform through the context of the renderer drawing the frame.
    virtual void Draw(RenderContext& context) const = 0;

    void Properties(PropertyArchive& archive) override;
};

// "#RRGGBB" / "#RRGGBBAA" <-> Color, for templates.
bool ParseColor(const std::string& text, Color& out);
std::string FormatColor(Color c);

}  // namespace engine
