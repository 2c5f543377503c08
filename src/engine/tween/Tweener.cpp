/*
 * Animates one value, held as up to four double channels, through callbacks or directly on a node
 * or graphic. Startup fixes the start and end values, or the offsets of a shake; each Render then
 * turns loop time into an eased fraction, blends the channels and passes them to Apply, which
 * writes them out. Startup has to run before the first Render, since blending relies on what it
 * stored. Read serves both Startup and Apply.
 */
#include "engine/tween/Tweener.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"

namespace engine {

Tweener::Tweener() : TweenBuilder<Tweener>(Kind::Tweener) {}

// Takes effect in Startup, so it has to be set before the tween starts; a shake ignores it.
Tweener* Tweener::SetRelative(bool relative) {
    _value.relative = relative;
    return this;
}

// Looked up at every write, so a change also affects a tween that is already running.
Tweener* Tweener::SetSnapping(bool snapping) {
    _value.snapping = snapping;
    return this;
}

bool Tweener::IsTargetAlive() const {
    if (!Tween::IsTargetAlive()) return false;
    // A tween that works through callbacks has no object to lose, so the base check decides alone.
    if (!_value.writesObject) return true;
    return _value.graphic.get() != nullptr || _value.node.get() != nullptr;
}

// Fills the channels the property uses and leaves the others untouched, so v needs room for four.
// A missing getter or object gives a default value instead of failing. Integers pass through
// double without loss.
void Tweener::Read(double* v) const {
    auto vec = [v](Vector2 p) {
        v[0] = p.x;
        v[1] = p.y;
    };
    auto col = [v](Color c) {
        v[0] = c.r;
        v[1] = c.g;
        v[2] = c.b;
        v[3] = c.a;
    };
    Node* n = _value.node.get();
    Graphic* g = _value.graphic.get();
    switch (_value.property) {
        case Property::Float:
            v[0] = _value.getFloat ? _value.getFloat() : 0.0f;
            break;
        case Property::Int:
            v[0] = _value.getInt ? _value.getInt() : 0;
            break;
        case Property::Vector2:
            vec(_value.getVector ? _value.getVector() : engine::Vector2{});
            break;
        case Property::Color:
            col(_value.getColor ? _value.getColor() : engine::Color{});
            break;
        case Property::WorldPosition:
            vec(n ? n->position() : engine::Vector2{});
            break;
        case Property::LocalPosition:
            vec(n ? n->localPosition() : engine::Vector2{});
            break;
        case Property::AnchoredPosition:
        case Property::Shake:
            vec(n ? n->anchoredPosition : engine::Vector2{});
            break;
        case Property::Scale:
            vec(n ? n->localScale : engine::Vector2{});
            break;
        case Property::SizeDelta:
            vec(n ? n->sizeDelta : engine::Vector2{});
            break;
        case Property::Rotation:
            v[0] = n ? n->rotation() : 0.0f;
            break;
        case Property::LocalRotation:
            v[0] = n ? n->localRotation : 0.0f;
            break;
        case Property::GraphicColor:
            col(g ? g->color : engine::Color{});
            break;
        case Property::GraphicAlpha:
            v[0] = g ? g->color.a : 0.0f;
            break;
    }
}

void Tweener::Apply(const double* value) {
    double v[4] = {value[0], value[1], value[2], value[3]};
    const std::uint8_t all = static_cast<std::uint8_t>((1u << _value.dims) - 1);
    // Channels left out of axes are written back with their current value, so another tween can
    // move them meanwhile. With dims 2, all is 3; axes 1 then animates x and takes y from the
    // object.
    if ((_value.axes & all) != all) {
        double current[4] = {};
        Read(current);
        for (int i = 0; i < _value.dims; ++i)
            if (!(_value.axes & (1u << i))) v[i] = current[i];
    }
    const bool colour = _value.property == Property::Color || _value.property == Property::GraphicColor ||
                        _value.property == Property::GraphicAlpha;
    // Colours are exempt because rounding would ruin fractional channels: 0.4 would become 0.
    if (_value.snapping && !colour)
        for (int i = 0; i < _value.dims; ++i)
            v[i] = std::round(v[i]);
    auto f = [&v](int i) { return static_cast<float>(v[i]); };
    const engine::Vector2 vec{f(0), f(1)};
    const engine::Color col{f(0), f(1), f(2), f(3)};
    Node* n = _value.node.get();
    Graphic* g = _value.graphic.get();
    if (_value.writesObject && !n && !g) return;  // the object is gone; the manager kills the tween next
    switch (_value.property) {
        case Property::Float:
            if (_value.setFloat) _value.setFloat(f(0));
            break;
        case Property::Int:
            // Rounds to the nearest integer, so 2.6 gives 3 where a plain cast would give 2.
            if (_value.setInt) _value.setInt(static_cast<int>(std::lround(v[0])));
            break;
        case Property::Vector2:
            if (_value.setVector) _value.setVector(vec);
            break;
        case Property::Color:
            if (_value.setColor) _value.setColor(col);
            break;
        case Property::WorldPosition:
            n->SetPosition(vec);
            break;
        case Property::LocalPosition:
            n->SetLocalPosition(vec);
            break;
        case Property::AnchoredPosition:
        case Property::Shake:
            n->anchoredPosition = vec;
            break;
        case Property::Scale:
            n->localScale = vec;
            break;
        case Property::SizeDelta:
            n->sizeDelta = vec;
            break;
        case Property::Rotation:
            n->SetRotation(f(0));
            break;
        case Property::LocalRotation:
            n->localRotation = f(0);
            break;
        case Property::GraphicColor:
            g->color = col;
            break;
        case Property::GraphicAlpha:
            g->color.a = f(0);
            break;
    }
}

// Start values are taken here and not when the tween is built, so changes made to the object
// during the delay count. A given from value replaces the reading.
void Tweener::Startup() {
    if (_value.hasFrom) {
        std::copy(std::begin(_value.from), std::end(_value.from), std::begin(_value.start));
    } else {
        Read(_value.start);
    }
    if (_value.property == Property::Shake) {
        // Segment ends: random directions, each turned about half a circle from the last, with
        // offsets shrinking to zero when fading out; the last one is the start position.
        int segments = std::max(2, static_cast<int>(static_cast<float>(_value.vibrato) * _state.duration));
        _shakePoints.clear();
        float angle = Tweens::Random01() * 360.0f;
        for (int i = 0; i < segments - 1; ++i) {
            if (i > 0) angle = angle - 180.0f + (Tweens::Random01() * 2 - 1) * _value.randomness;
            float decay =
                _value.fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(segments - 1) : 1.0f;
            float r = angle * Deg2Rad;
            _shakePoints.push_back(
                {std::cos(r) * _value.shakeStrength.x * decay, std::sin(r) * _value.shakeStrength.y * decay});
        }
        _shakePoints.push_back({0, 0});
        return;
    }
    for (int i = 0; i < _value.dims; ++i) {
        bool tweened = (_value.axes >> i) & 1u;
        // From a start of 10, a to of 5 ends at 15 when relative and at 5 otherwise. An excluded
        // channel ends where it starts.
        _value.end[i] = !tweened          ? _value.start[i]
                        : _value.relative ? _value.start[i] + _value.to[i]
                                          : _value.to[i];
    }
}

void Tweener::Render(double loopTime, int loop, bool) {
    // A zero duration counts as finished, which avoids dividing by zero and shows the end value at
    // once.
    double u = _state.duration > 0 ? loopTime / _state.duration : 1.0;
    // Odd loops mirror the time before easing, so the way back retraces the same curve: 0.25 into
    // loop 1 shows what 0.75 showed in loop 0.
    if (_state.loopType == LoopType::Yoyo && (loop & 1)) u = 1.0 - u;
    const float e = EaseValue(static_cast<float>(u));
    double v[4] = {};
    if (_value.property == Property::Shake) {
        const int n = static_cast<int>(_shakePoints.size());
        if (n == 0) return;
        // Eases that overshoot are clamped here because the result picks an array index. With 5
        // points, e = 0.5 gives s = 2.5, so i is 2 and the offset lies halfway between points 1
        // and 2. At e = 1, i is held at 4 and frac becomes 1, landing exactly on the last point,
        // which is the start position.
        double s = std::clamp(static_cast<double>(e), 0.0, 1.0) * n;
        int i = std::min(static_cast<int>(s), n - 1);
        double frac = s - i;
        // The first segment sets out from zero offset, so the shake begins without a jump.
        engine::Vector2 a = i == 0 ? engine::Vector2{} : _shakePoints[static_cast<std::size_t>(i - 1)];
        engine::Vector2 b = _shakePoints[static_cast<std::size_t>(i)];
        v[0] = _value.start[0] + a.x + (b.x - a.x) * frac;
        v[1] = _value.start[1] + a.y + (b.y - a.y) * frac;
    } else if (e == 1.0f) {
        std::copy(std::begin(_value.end), std::end(_value.end), std::begin(v));
    } else if (e == 0.0f) {
        std::copy(std::begin(_value.start), std::end(_value.start), std::begin(v));
    } else {
        for (int i = 0; i < _value.dims; ++i)
            v[i] = _value.start[i] + (_value.end[i] - _value.start[i]) * e;
    }
    Apply(v);
}

void Tweener::Recycle() {
    Tween::Recycle();
    // State here is the tweener's own struct, separate from the one the base call resets.
    // Replacing it also releases whatever the getters and setters captured.
    _value = State{};
    // Clearing keeps the vector's capacity, so a later shake on this tweener can reuse the memory.
    _shakePoints.clear();
}

}  // namespace engine
