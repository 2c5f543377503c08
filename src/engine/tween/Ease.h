#pragma once
// Easing functions: map a tween's normalised time (0..1) to its progress. Every named ease maps
// 0 to 0 and 1 to 1; back and elastic eases leave 0..1 on the way.

#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InSine,  // sinusoidal
    OutSine,
    InOutSine,
    InQuad,   // t^2
    OutQuad,  // the default of Tweens::defaultEase
    InOutQuad,
    InCubic,  // t^3
    OutCubic,
    InOutCubic,
    InQuart,  // t^4
    OutQuart,
    InOutQuart,
    InQuint,  // t^5
    OutQuint,
    InOutQuint,
    InExpo,  // 2^(10(t-1))
    OutExpo,
    InOutExpo,
    InCirc,  // quarter circle
    OutCirc,
    InOutCirc,
    InBack,   // pulls back below 0 first; overshoot sets how far
    OutBack,  // overshoots above 1 before settling
    InOutBack,
    InBounce,
    OutBounce,  // bounces against 1 like a dropped ball
    InOutBounce,
    InElastic,  // oscillates; amplitude and period shape it
    OutElastic,
    InOutElastic,
};

class Easing {
public:
    static constexpr float DEFAULT_OVERSHOOT = 1.70158f;  // back eases: about 10 % overshoot
    static constexpr float DEFAULT_AMPLITUDE = 1.0f;      // elastic eases
    static constexpr float DEFAULT_PERIOD = 0.3f;         // elastic eases, in normalised time

    // Progress at normalised time t (clamped to 0..1). overshoot is the back amount or the
    // elastic amplitude (< 0: the ease's default); period is the elastic period (<= 0: default).
    static float Evaluate(Ease ease, float t, float overshoot = -1, float period = 0);

    // "OutQuad" <-> Ease::OutQuad, for settings and logs.
    static std::string_view Name(Ease ease);
    static std::optional<Ease> FromName(std::string_view name);
};

}  // namespace engine
