/*
 * Holds the settings and life cycle of a tween and turns a play-head position into loops, renders
 * and callbacks. Positions count seconds from the start of the delay and run through all loops up
 * to FullDuration. GoTo is the core: it starts the tween when the delay is over, finds the loop
 * for the new position, calls the virtual Render and BeginLoop, and ends the tween at the last
 * position. Kill, Complete and GoTo all end in Die, which runs once per life; Recycle then resets
 * the object for reuse and makes old handles stale.
 */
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
    if (!_tween || _tween->_generation != _generation || !_tween->_state.active) return nullptr;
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

// Clears what other overloads may have set. -1 and 0 ask Easing for its defaults, and the curve
// must go because EaseValue prefers it over the named ease.
Tween* Tween::SetEase(Ease ease) {
    _state.ease = ease;
    _state.overshoot = -1;
    _state.period = 0;
    _state.curve.reset();
    return this;
}

Tween* Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    // Must come first, as it resets the two values written below.
    SetEase(ease);
    _state.overshoot = overshootOrAmplitude;
    _state.period = period;
    return this;
}

Tween* Tween::SetEase(std::shared_ptr<const AnimationCurve> curve) {
    if (!curve) return SetEase(Ease::Linear);
    _state.curve = std::move(curve);
    return this;
}

Tween* Tween::SetEase(const AnimationCurve& curve) {
    return SetEase(std::make_shared<const AnimationCurve>(curve));
}

Tween* Tween::SetDelay(float seconds) {
    // An infinite or NaN delay would spoil every position computed from it, so it becomes 0.
    _state.delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    return this;
}

Tween* Tween::SetLoops(int loops, LoopType type) {
    // Negative counts all become -1, the mark for endless; 0 becomes 1.
    _state.loops = loops < 0 ? -1 : std::max(loops, 1);
    _state.loopType = type;
    return this;
}

Tween* Tween::SetUpdate(bool ignoreTimeScale) {
    _state.ignoreTimeScale = ignoreTimeScale;
    return this;
}

Tween* Tween::SetTarget(Object* target) {
    _state.target = Ref<Object>(target);
    // Kept apart from the reference so that IsTargetAlive can tell a target that is gone from one
    // that was never set.
    _state.hasTarget = target != nullptr;
    return this;
}

Tween* Tween::OnStart(std::function<void()> callback) {
    _state.onStart = std::move(callback);
    return this;
}

Tween* Tween::OnUpdate(std::function<void()> callback) {
    _state.onUpdate = std::move(callback);
    return this;
}

Tween* Tween::OnStepComplete(std::function<void()> callback) {
    _state.onStepComplete = std::move(callback);
    return this;
}

Tween* Tween::OnComplete(std::function<void()> callback) {
    _state.onComplete = std::move(callback);
    return this;
}

Tween* Tween::OnKill(std::function<void()> callback) {
    _state.onKill = std::move(callback);
    return this;
}

void Tween::Kill(bool complete) {
    // A nested tween belongs to its sequence and ignores this call.
    if (!_state.active || _state.parent) return;
    if (complete) {
        Complete();
        return;
    }
    Die();
}

void Tween::Complete() {
    if (!_state.active || _state.parent) return;
    // Makes FullDuration finite. With no delay, duration 2 and 3 loops done, loops becomes 4 and
    // the head goes to 8.
    if (_state.loops < 0)
        _state.loops = _state.completedLoops + 1;  // an endless tween ends with its current loop
    GoTo(FullDuration(), true);
    Die();  // a callback may have kept it from finishing (it paused nothing: GoTo always ends it)
}

void Tween::Pause() {
    _state.playing = false;
}

void Tween::Play() {
    if (_state.active) _state.playing = true;
}

float Tween::Elapsed(bool includeLoops) const {
    // Delay 1, duration 2, position 4.5: 3.5 s with loops, and 3.5 - 1 * 2 = 1.5 s within the
    // current loop.
    double t = std::max(0.0, _state.position - _state.delay);
    if (includeLoops || _state.duration <= 0) return static_cast<float>(t);
    return static_cast<float>(std::clamp(t - _state.completedLoops * static_cast<double>(_state.duration),
                                         0.0, static_cast<double>(_state.duration)));
}

float Tween::Duration(bool includeLoops) const {
    if (!includeLoops) return _state.duration;
    if (EffectiveLoops() < 0) return std::numeric_limits<float>::infinity();
    return _state.duration * static_cast<float>(EffectiveLoops());
}

int Tween::EffectiveLoops() const {
    // An endless tween without duration would never advance, so it counts as a single loop.
    if (_state.loops < 0) return _state.duration > 0 ? -1 : 1;
    return std::max(_state.loops, 1);
}

double Tween::FullDuration() const {
    int loops = EffectiveLoops();
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(_state.delay) + static_cast<double>(_state.duration) * loops;
}

float Tween::EaseValue(float u) const {
    return _state.curve ? _state.curve->EvaluateNormalized(u)
                        : Easing::Evaluate(_state.ease, u, _state.overshoot, _state.period);
}

bool Tween::IsTargetAlive() const {
    return !_state.hasTarget || _state.target.get() != nullptr;
}

void Tween::Fire(std::function<void()>& callback) {
    if (!callback) return;
    // Moved out while it runs, so a callback that sets a new callback of its kind is safe.
    std::function<void()> running = std::move(callback);
    callback = nullptr;
    running();
    // Put back for the next call, unless the callback installed a successor.
    if (!callback) callback = std::move(running);
}

void Tween::Die() {
    if (!_state.active) return;
    // Cleared before anything is called, so a Kill from inside onKill returns at once. OnDied runs
    // first: the children of a sequence fire their onKill before it does.
    _state.active = false;
    _state.playing = false;
    OnDied();
    Fire(_state.onKill);
}

// Moves the head to position, clamped to the full length. Forward moves pass through every loop
// end on the way; backward moves jump and stay silent. Since Render and callbacks can kill the
// tween, the active flag is checked after them before going on.
void Tween::GoTo(double position, bool callbacks) {
    if (!_state.active) return;
    const int loops = EffectiveLoops();
    const double previous = _state.position;
    const double target = std::clamp(position, 0.0, FullDuration());
    const bool forward = target >= previous;
    _state.position = target;

    // Still in the delay: Startup has to wait, so that start values are read when the motion
    // begins.
    if (target + TIME_EPSILON < _state.delay) {
        // Only a parent sequence playing backwards moves a tween back into its delay.
        if (_state.started && !forward) {
            _state.completedLoops = 0;
            _state.complete = false;
            Render(0, 0, false);
        }
        return;
    }
    bool justStarted = false;
    if (!_state.started) {
        _state.started = justStarted = true;
        Startup();
        if (callbacks) {
            Fire(_state.onStart);
            if (!_state.active) return;
        }
    }
    // Nothing moved. A tween that has just started goes on, because its first value is not
    // rendered yet.
    if (forward && target == previous && !justStarted) return;

    const double d = _state.duration;
    const double t = std::max(0.0, target - _state.delay);
    int k = 0;  // loops completed at the target position
    double local = 0;
    bool finished = false;
    if (d <= 0) {
        k = loops;
        finished = true;
    } else {
        // The epsilon decides a near miss: duration 0.5 and t 0.49999997 give floor(1.00000194) =
        // 1, a completed loop.
        double q = std::floor((t + TIME_EPSILON) / d);
        if (loops >= 0 && q >= loops) {
            k = loops;
            finished = true;
            local = d;
        } else {
            // Limited before the cast, which is undefined for values beyond int; the spare 1
            // leaves room for the increment in Complete.
            k = static_cast<int>(std::min(q, static_cast<double>(std::numeric_limits<int>::max() - 1)));
            // After such a near miss t - k * d is slightly negative.
            local = std::clamp(t - k * d, 0.0, d);
        }
    }

    if (!forward) {
        _state.completedLoops = k;
        _state.complete = finished;
        // k equals the loop count here, one past the last loop, so the end of loop k - 1 is shown.
        if (finished)
            Render(d, k - 1, false);
        else
            Render(local, k, false);
        return;
    }

    // One large step visits each loop end. Duration 1, 3 loops, from 0.5 to 2.25: the ends of
    // loops 0 and 1 are rendered, each followed by onStepComplete and BeginLoop, then loop 2 is
    // rendered at 0.25.
    while (_state.completedLoops < k) {
        Render(d, _state.completedLoops, callbacks);  // the end of the loop being left
        if (!_state.active) return;
        ++_state.completedLoops;
        // The last loop must not rewind. Its onStepComplete fires below, after onUpdate and just
        // before onComplete.
        if (finished && _state.completedLoops == k) break;
        if (callbacks) {
            Fire(_state.onStepComplete);
            if (!_state.active) return;
        }
        BeginLoop();
    }
    if (!finished) {
        Render(local, k, callbacks);
        if (!_state.active) return;
    }
    if (callbacks) {
        Fire(_state.onUpdate);
        if (!_state.active) return;
    }
    // The flag keeps a second move to the end from firing the completion callbacks again; a
    // backward move clears it.
    if (finished && !_state.complete) {
        _state.complete = true;
        if (callbacks) {
            Fire(_state.onStepComplete);
            if (!_state.active) return;
            Fire(_state.onComplete);
            if (!_state.active) return;
        }
        // A child stays active so that its sequence can play it backwards or loop it; it dies with
        // the sequence.
        if (!_state.parent) Die();
    }
}

void Tween::Recycle() {
    _state = State{};
    // Handles remember the generation they were made with, so those of the previous life now give
    // null.
    ++_generation;
}

}  // namespace engine
