#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/tween/Sequence.h"

namespace engine {
namespace {
// Play-head positions this close to a loop end count as reaching it (float frame deltas add up
// to 0.49999997 where 0.5 was meant).
constexpr double TIME_EPSILON = 1e-6;
}  // namespace

Tween* TweenHandle::get() const {
    // Tweens are never freed while the manager lives; the generation tells reuse apart.
    if (!_tween || _tween->_generation != _generation || !_tween->_active) return nullptr;
    return _tween;
}

void TweenHandle::Kill(bool complete) const {
    if (Tween* t = get()) t->Kill(complete);
}

void TweenHandle::Complete() const {
    if (Tween* t = get()) t->Complete();
}

Tween::Tween(Kind kind) : _kind(kind) {}

Tween::~Tween() = default;

Tween* Tween::SetEase(Ease ease) {
    _ease = ease;
    _overshoot = -1;
    _period = 0;
    _curve.reset();
    return this;
}

Tween* Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    SetEase(ease);
    _overshoot = overshootOrAmplitude;
    _period = period;
    return this;
}

Tween* Tween::SetEase(std::shared_ptr<const AnimationCurve> curve) {
    if (!curve) return SetEase(Ease::Linear);
    _curve = std::move(curve);
    return this;
}

Tween* Tween::SetEase(const AnimationCurve& curve) {
    return SetEase(std::make_shared<const AnimationCurve>(curve));
}

Tween* Tween::SetDelay(float seconds) {
    _delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    return this;
}

Tween* Tween::SetLoops(int loops, LoopType type) {
    _loops = loops < 0 ? -1 : std::max(loops, 1);
    _loopType = type;
    return this;
}

Tween* Tween::SetUpdate(bool ignoreTimeScale) {
    _ignoreTimeScale = ignoreTimeScale;
    return this;
}

Tween* Tween::SetTarget(Object* target) {
    _target = Ref<Object>(target);
    _hasTarget = target != nullptr;
    return this;
}

Tween* Tween::OnStart(std::function<void()> callback) {
    _onStart = std::move(callback);
    return this;
}

Tween* Tween::OnUpdate(std::function<void()> callback) {
    _onUpdate = std::move(callback);
    return this;
}

Tween* Tween::OnStepComplete(std::function<void()> callback) {
    _onStepComplete = std::move(callback);
    return this;
}

Tween* Tween::OnComplete(std::function<void()> callback) {
    _onComplete = std::move(callback);
    return this;
}

Tween* Tween::OnKill(std::function<void()> callback) {
    _onKill = std::move(callback);
    return this;
}

void Tween::Kill(bool complete) {
    if (!_active || _parent) return;
    if (complete) {
        Complete();
        return;
    }
    Die();
}

void Tween::Complete() {
    if (!_active || _parent) return;
    if (_loops < 0) _loops = _completedLoops + 1;  // an endless tween ends with its current loop
    GoTo(FullDuration(), true);
    Die();  // a callback may have kept it from finishing (it paused nothing: GoTo always ends it)
}

void Tween::Pause() {
    _playing = false;
}

void Tween::Play() {
    if (_active) _playing = true;
}

float Tween::Elapsed(bool includeLoops) const {
    double t = std::max(0.0, _position - _delay);
    if (includeLoops || _duration <= 0) return static_cast<float>(t);
    return static_cast<float>(std::clamp(t - _completedLoops * static_cast<double>(_duration), 0.0,
                                         static_cast<double>(_duration)));
}

float Tween::Duration(bool includeLoops) const {
    if (!includeLoops) return _duration;
    if (EffectiveLoops() < 0) return std::numeric_limits<float>::infinity();
    return _duration * static_cast<float>(EffectiveLoops());
}

int Tween::EffectiveLoops() const {
    if (_loops < 0) return _duration > 0 ? -1 : 1;
    return std::max(_loops, 1);
}

double Tween::FullDuration() const {
    int loops = EffectiveLoops();
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(_delay) + static_cast<double>(_duration) * loops;
}

float Tween::EaseValue(float u) const {
    return _curve ? _curve->EvaluateNormalized(u) : Easing::Evaluate(_ease, u, _overshoot, _period);
}

bool Tween::IsTargetAlive() const {
    return !_hasTarget || _target.get() != nullptr;
}

void Tween::Fire(std::function<void()>& callback) {
    if (!callback) return;
    // Moved out while it runs, so a callback that sets a new callback of its kind is safe.
    std::function<void()> running = std::move(callback);
    callback = nullptr;
    running();
    if (!callback) callback = std::move(running);
}

void Tween::Die() {
    if (!_active) return;
    _active = false;
    _playing = false;
    OnDied();
    Fire(_onKill);
}

void Tween::GoTo(double position, bool callbacks) {
    if (!_active) return;
    const int loops = EffectiveLoops();
    const double previous = _position;
    const double target = std::clamp(position, 0.0, FullDuration());
    const bool forward = target >= previous;
    _position = target;

    if (target + TIME_EPSILON < _delay) {
        // Only a parent sequence playing backwards moves a tween back into its delay.
        if (_started && !forward) {
            _completedLoops = 0;
            _complete = false;
            Render(0, 0, false);
        }
        return;
    }
    bool justStarted = false;
    if (!_started) {
        _started = justStarted = true;
        Startup();
        if (callbacks) {
            Fire(_onStart);
            if (!_active) return;
        }
    }
    if (forward && target == previous && !justStarted) return;

    const double d = _duration;
    const double t = std::max(0.0, target - _delay);
    int k = 0;  // loops completed at the target position
    double local = 0;
    bool finished = false;
    if (d <= 0) {
        k = loops;
        finished = true;
    } else {
        double q = std::floor((t + TIME_EPSILON) / d);
        if (loops >= 0 && q >= loops) {
            k = loops;
            finished = true;
            local = d;
        } else {
            k = static_cast<int>(std::min(q, static_cast<double>(std::numeric_limits<int>::max() - 1)));
            local = std::clamp(t - k * d, 0.0, d);
        }
    }

    if (!forward) {
        _completedLoops = k;
        _complete = finished;
        if (finished)
            Render(d, k - 1, false);
        else
            Render(local, k, false);
        return;
    }

    while (_completedLoops < k) {
        Render(d, _completedLoops, callbacks);  // the end of the loop being left
        if (!_active) return;
        ++_completedLoops;
        if (finished && _completedLoops == k) break;
        if (callbacks) {
            Fire(_onStepComplete);
            if (!_active) return;
        }
        BeginLoop();
    }
    if (!finished) {
        Render(local, k, callbacks);
        if (!_active) return;
    }
    if (callbacks) {
        Fire(_onUpdate);
        if (!_active) return;
    }
    if (finished && !_complete) {
        _complete = true;
        if (callbacks) {
            Fire(_onStepComplete);
            if (!_active) return;
            Fire(_onComplete);
            if (!_active) return;
        }
        if (!_parent) Die();
    }
}

void Tween::Recycle() {
    _duration = 0;
    _delay = 0;
    _loops = 1;
    _loopType = LoopType::Restart;
    _ignoreTimeScale = false;
    _ease = Ease::OutQuad;
    _overshoot = -1;
    _period = 0;
    _curve.reset();
    _target.reset();
    _hasTarget = false;
    _onStart = nullptr;
    _onUpdate = nullptr;
    _onStepComplete = nullptr;
    _onComplete = nullptr;
    _onKill = nullptr;
    _active = true;
    _playing = true;
    _started = false;
    _complete = false;
    _position = 0;
    _completedLoops = 0;
    _parent = nullptr;
    ++_generation;
}

}  // namespace engine
