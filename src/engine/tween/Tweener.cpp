#include "engine/tween/Tweener.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"

namespace engine {

Tweener::Tweener() : TweenBuilder<Tweener>(Kind::Tweener) {}

Tweener* Tweener::SetRelative(bool relative) {
    _relative = relative;
    return this;
}

Tweener* Tweener::SetSnapping(bool snapping) {
    _snapping = snapping;
    return this;
}

bool Tweener::IsTargetAlive() const {
    if (!Tween::IsTargetAlive()) return false;
    if (!_writesObject) return true;
    return _graphic.get() != nullptr || _node.get() != nullptr;
}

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
    Node* n = _node.get();
    Graphic* g = _graphic.get();
    switch (_property) {
        case Property::Float:
            v[0] = _getFloat ? _getFloat() : 0.0f;
            break;
        case Property::Int:
            v[0] = _getInt ? _getInt() : 0;
            break;
        case Property::Vector2:
            vec(_getVector ? _getVector() : engine::Vector2{});
            break;
        case Property::Color:
            col(_getColor ? _getColor() : engine::Color{});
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
    const std::uint8_t all = static_cast<std::uint8_t>((1u << _dims) - 1);
    if ((_axes & all) != all) {
        double current[4] = {};
        Read(current);
        for (int i = 0; i < _dims; ++i)
            if (!(_axes & (1u << i))) v[i] = current[i];
    }
    const bool colour = _property == Property::Color || _property == Property::GraphicColor ||
                        _property == Property::GraphicAlpha;
    if (_snapping && !colour)
        for (int i = 0; i < _dims; ++i)
            v[i] = std::round(v[i]);
    auto f = [&v](int i) { return static_cast<float>(v[i]); };
    const engine::Vector2 vec{f(0), f(1)};
    const engine::Color col{f(0), f(1), f(2), f(3)};
    Node* n = _node.get();
    Graphic* g = _graphic.get();
    if (_writesObject && !n && !g) return;  // the object is gone; the manager kills the tween next
    switch (_property) {
        case Property::Float:
            if (_setFloat) _setFloat(f(0));
            break;
        case Property::Int:
            if (_setInt) _setInt(static_cast<int>(std::lround(v[0])));
            break;
        case Property::Vector2:
            if (_setVector) _setVector(vec);
            break;
        case Property::Color:
            if (_setColor) _setColor(col);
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

void Tweener::Startup() {
    if (_hasFrom) {
        std::copy(std::begin(_from), std::end(_from), std::begin(_start));
    } else {
        Read(_start);
    }
    if (_property == Property::Shake) {
        // Segment ends: random directions, each turned about half a circle from the last, with
        // offsets shrinking to zero when fading out; the last one is the start position.
        int segments = std::max(2, static_cast<int>(static_cast<float>(_vibrato) * _duration));
        _shakePoints.clear();
        float angle = Tweens::Random01() * 360.0f;
        for (int i = 0; i < segments - 1; ++i) {
            if (i > 0) angle = angle - 180.0f + (Tweens::Random01() * 2 - 1) * _randomness;
            float decay = _fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(segments - 1) : 1.0f;
            float r = angle * Deg2Rad;
            _shakePoints.push_back(
                {std::cos(r) * _shakeStrength.x * decay, std::sin(r) * _shakeStrength.y * decay});
        }
        _shakePoints.push_back({0, 0});
        return;
    }
    for (int i = 0; i < _dims; ++i) {
        bool tweened = (_axes >> i) & 1u;
        _end[i] = !tweened ? _start[i] : _relative ? _start[i] + _to[i] : _to[i];
    }
}

void Tweener::Render(double loopTime, int loop, bool) {
    double u = _duration > 0 ? loopTime / _duration : 1.0;
    if (_loopType == LoopType::Yoyo && (loop & 1)) u = 1.0 - u;
    const float e = EaseValue(static_cast<float>(u));
    double v[4] = {};
    if (_property == Property::Shake) {
        const int n = static_cast<int>(_shakePoints.size());
        if (n == 0) return;
        double s = std::clamp(static_cast<double>(e), 0.0, 1.0) * n;
        int i = std::min(static_cast<int>(s), n - 1);
        double frac = s - i;
        engine::Vector2 a = i == 0 ? engine::Vector2{} : _shakePoints[static_cast<std::size_t>(i - 1)];
        engine::Vector2 b = _shakePoints[static_cast<std::size_t>(i)];
        v[0] = _start[0] + a.x + (b.x - a.x) * frac;
        v[1] = _start[1] + a.y + (b.y - a.y) * frac;
    } else if (e == 1.0f) {
        std::copy(std::begin(_end), std::end(_end), std::begin(v));
    } else if (e == 0.0f) {
        std::copy(std::begin(_start), std::end(_start), std::begin(v));
    } else {
        for (int i = 0; i < _dims; ++i)
            v[i] = _start[i] + (_end[i] - _start[i]) * e;
    }
    Apply(v);
}

void Tweener::Recycle() {
    Tween::Recycle();
    _property = Property::Float;
    _dims = 1;
    _axes = 0xF;
    _relative = false;
    _snapping = false;
    _hasFrom = false;
    std::fill(std::begin(_from), std::end(_from), 0.0);
    std::fill(std::begin(_to), std::end(_to), 0.0);
    _node.reset();
    _graphic.reset();
    _writesObject = false;
    _getFloat = nullptr;
    _setFloat = nullptr;
    _getInt = nullptr;
    _setInt = nullptr;
    _getVector = nullptr;
    _setVector = nullptr;
    _getColor = nullptr;
    _setColor = nullptr;
    _shakeStrength = {};
    _vibrato = 10;
    _randomness = 90;
    _fadeOut = true;
    _shakePoints.clear();
}

}  // namespace engine
