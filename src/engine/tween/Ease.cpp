/*
 * Computes eased progress from a time in 0..1 and converts eases to and from their names. Evaluate
 * settles the two ends and the default parameters first, then picks the formula in one switch.
 * Bounce and elastic are written only in their Out form; the In and InOut forms are mirrored or
 * halved copies of it. Name and FromName both search the NAMES table, so an ease missing there
 * would still evaluate but could not be named.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace engine {
namespace {

constexpr float PI = std::numbers::pi_v<float>;

// Four parabolas of the same steepness, each shifted in time and raised so that it meets its
// neighbour at 1. At t = 1 / 2.75 the first gives 1, and the second gives 7.5625 * (0.5 / 2.75)^2
// + 0.75 = 0.25 + 0.75 = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Elastic with amplitude a (>= 1 keeps the formula continuous) and period p.
float OutElastic(float t, float a, float p) {
    // Below 1 the asin argument would exceed 1 and the result would be NaN.
    if (a < 1) a = 1;
    // Shifts the sine so that it is -1/a at t = 0, where the whole expression becomes a * (-1/a) +
    // 1 = 0. With a = 1 and p = 0.3 the shift is 0.075, a quarter period.
    float s = p / (2 * PI) * std::asin(1 / a);
    return a * std::pow(2.0f, -10 * t) * std::sin((t - s) * (2 * PI) / p) + 1;
}

// The array size is written out, so a new ease needs a row here and a larger count.
constexpr std::array<std::pair<Ease, std::string_view>, 31> NAMES{{
    {Ease::Linear, "Linear"},
    {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"},
    {Ease::InQuart, "InQuart"},
    {Ease::OutQuart, "OutQuart"},
    {Ease::InOutQuart, "InOutQuart"},
    {Ease::InQuint, "InQuint"},
    {Ease::OutQuint, "OutQuint"},
    {Ease::InOutQuint, "InOutQuint"},
    {Ease::InExpo, "InExpo"},
    {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"},
    {Ease::InCirc, "InCirc"},
    {Ease::OutCirc, "OutCirc"},
    {Ease::InOutCirc, "InOutCirc"},
    {Ease::InBack, "InBack"},
    {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},
    {Ease::InBounce, "InBounce"},
    {Ease::OutBounce, "OutBounce"},
    {Ease::InOutBounce, "InOutBounce"},
    {Ease::InElastic, "InElastic"},
    {Ease::OutElastic, "OutElastic"},
    {Ease::InOutElastic, "InOutElastic"},
}};

}  // namespace

float Easing::Evaluate(Ease ease, float t, float overshoot, float period) {
    // The ends are exact for every ease, so a finished tween sits on its end value.
    if (!(t > 0)) return 0;
    // From here on t is strictly between 0 and 1 (a NaN has already returned 0), which keeps the
    // square roots of the circular eases real.
    if (t >= 1) return 1;
    const bool elastic = ease == Ease::InElastic || ease == Ease::OutElastic || ease == Ease::InOutElastic;
    // One argument serves as back amount or elastic amplitude, so its default depends on the ease.
    // Zero is a valid back amount and not a request for the default: InBack then becomes t^3.
    const float s = overshoot >= 0 ? overshoot : (elastic ? DEFAULT_AMPLITUDE : DEFAULT_OVERSHOOT);
    const float p = period > 0 ? period : DEFAULT_PERIOD;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * PI / 2);
        case Ease::OutSine:
            return std::sin(t * PI / 2);
        case Ease::InOutSine:
            return -(std::cos(PI * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            // Each half is the In or Out curve at half size, meeting at 0.5: t = 0.25 gives 0.125
            // and t = 0.75 gives 0.875.
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            float u = 1 - t;
            return t < 0.5f ? 4 * t * t * t : 1 - 4 * u * u * u;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            float u = 1 - t;
            return 1 - u * u * u * u;
        }
        case Ease::InOutQuart: {
            float u = 1 - t;
            return t < 0.5f ? 8 * t * t * t * t : 1 - 8 * u * u * u * u;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            float u = 1 - t;
            return 1 - u * u * u * u * u;
        }
        case Ease::InOutQuint: {
            float u = 1 - t;
            return t < 0.5f ? 16 * t * t * t * t * t : 1 - 16 * u * u * u * u * u;
        }
        case Ease::InExpo:
            // Approaches 2^-10, about 0.001, as t nears 0; the exact 0 comes from the check at the
            // top.
            return std::pow(2.0f, 10 * (t - 1));
        case Ease::OutExpo:
            return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (2 * t - 2) * (2 * t - 2)) + 1) / 2;
        case Ease::InBack:
            // Negative while t < s / (s + 1), which is up to about 0.63 with the default amount.
            return t * t * ((s + 1) * t - s);
        case Ease::OutBack: {
            float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::InOutBack: {
            // Each half is drawn at half height, which would also halve the overshoot. The larger
            // amount makes up for it: the default 1.70158 becomes about 2.595, whose dip of 0.2 is
            // halved to 0.1, the same as InBack.
            float s2 = s * 1.525f;
            if (t < 0.5f) {
                float u = 2 * t;
                return u * u * ((s2 + 1) * u - s2) / 2;
            }
            float u = 2 * t - 2;
            return (u * u * ((s2 + 1) * u + s2) + 2) / 2;
        }
        case Ease::InBounce:
            // In is Out turned by half a turn: time runs from the end and the result is taken from
            // 1.
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
        case Ease::InElastic:
            return 1 - OutElastic(1 - t, s, p);
        case Ease::OutElastic:
            return OutElastic(t, s, p);
        case Ease::InOutElastic:
            return t < 0.5f ? (1 - OutElastic(1 - 2 * t, s, p)) / 2 : (1 + OutElastic(2 * t - 1, s, p)) / 2;
    }
    // Reached only by a value outside the enum, which is treated as linear; Name falls back the
    // same way.
    return t;
}

std::string_view Easing::Name(Ease ease) {
    for (auto& [e, name] : NAMES)
        if (e == ease) return name;
    return "Linear";
}

// The match is exact, including case.
std::optional<Ease> Easing::FromName(std::string_view name) {
    for (auto& [e, n] : NAMES)
        if (n == name) return e;
    return std::nullopt;
}

}  // namespace engine
