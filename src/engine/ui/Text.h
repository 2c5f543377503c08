#pragma once
// A graphic that shows a string in its node's rectangle, rendered with a TrueType font.
// Glyphs are rendered once per (content, font, pixel size, wrap width, alignment, outline) and
// the result is shared by every text that shows the same; colour and alpha are applied when
// drawing, so colour fades and steady frames render no glyphs. The pixel size is the font size
// times the camera's pixels per unit, so text stays sharp on any screen; node scale (pop-in
// animations) stretches the rendered text instead of rendering it again.
//
// Template properties: "text", "font", "fontSize", "alignment" (see TextAnchor names), "wrap",
// "color", "outlineWidth", "outlineColor", "raycastTarget".

#include <memory>
#include <string>
#include <string_view>

#include "engine/BlockPool.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Bitmap;

class Text : public Graphic {
    TORQLY_COMPONENT(Text)
public:
    PoolString text;                 // UTF-8; "\n" breaks lines
    std::string font{"DejaVuSans"};  // a face name ("DejaVuSans-Bold") or a font file path
    float fontSize = 32;             // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;                     // break lines at the rectangle's width
    float outlineWidth = 0;               // canvas units; 0 = none
    Color outlineColor = Color::black();  // its alpha is multiplied by the text's alpha

    // Size of the text laid out without wrapping, in canvas units (for fitting layouts).
    Vector2 preferredSize() const;

    void Draw(RenderContext& context) const override;
    void Properties(PropertyArchive& archive) override;

    // Glyph renders (one per fill or outline surface) since the last ResetStats; tests and
    // benchmarks check that steady frames render none.
    static int renderCount();
    static void ResetStats();
    // Drops the shared glyph cache (texts hold on to what they show).
    static void ClearCache();

    struct Rendered;

private:
    struct Key {
        PoolString text;
        std::string font;
        int pixelSize = 0, wrapPixels = 0, outlinePixels = 0;
        TextAnchor alignment = TextAnchor::UpperLeft;
    };
    mutable Key _key;
    mutable std::shared_ptr<const Rendered> _rendered;
};

std::string_view ToString(TextAnchor anchor);
bool ParseTextAnchor(std::string_view text, TextAnchor& out);

}  // namespace engine
