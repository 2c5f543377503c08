#pragma once
// Colour arithmetic on engine colours (four floats r, g, b, a): one-channel copies, fades, blends.

#include "core/Math.h"

namespace quorin {

class ColorExtension {
public:
    static constexpr engine::Color NewR(engine::Color c, float r) { return {r, c.g, c.b, c.a}; }
    static constexpr engine::Color NewG(engine::Color c, float g) { return {c.r, g, c.b, c.a}; }
    static constexpr engine::Color NewB(engine::Color c, float b) { return {c.r, c.g, b, c.a}; }
    static constexpr engine::Color NewA(engine::Color c, float a) { return {c.r, c.g, c.b, a}; }

    // Alpha moved from c.a towards a by t (clamped to 0..1); r, g, b kept.
    static constexpr engine::Color Fade(engine::Color c, float a, float t) {
        t = Clamp01(t);
        return {c.r, c.g, c.b, c.a + (a - c.a) * t};
    }
    // Every channel from + (to - from) * t, t clamped to 0..1.
    static constexpr engine::Color Lerp(engine::Color from, engine::Color to, float t) {
        return engine::Color::Lerp(from, to, Clamp01(t));
    }

private:
    // NaN counts as 0, so a broken t never yields a NaN colour.
    static constexpr float Clamp01(float t) { return t > 0 ? (t < 1 ? t : 1) : 0; }
};

}  // namespace quorin
