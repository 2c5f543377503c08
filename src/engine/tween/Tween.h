#pragma once
// Base of every tween (value and node tweeners, sequences). A tween is a time line: an optional
// delay, then `loops` runs of `duration` seconds, each mapping normalised time 0..1 through its
// ease onto its target. Life: created (playing) -> delay -> start (OnStart, start values are read)
// -> updates (OnUpdate) -> each loop ends (OnStepComplete) -> complete (OnComplete) -> killed
// (OnKill). Kill() ends it at any point, without OnComplete unless asked to complete.
//
// The TweenManager owns every tween and reuses it after it dies. A Tween* is for building and
// for use within the frame; keep a TweenHandle across frames (it tests false once the tween is
// gone). A tween's target (SetTarget; node tweens target their node, graphic tweens their graphic)
// is a weak reference: the tween dies, without completing, when the target is destroyed, and
// TweenManager::KillAll(target) reaches it.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace engine {

class Sequence;
class Tween;
class TweenManager;

enum class LoopType {
    Restart,  // every loop runs from the start value to the end value
    Yoyo,     // loops alternate forwards and backwards; an even count ends at the start value
};

// Weak handle to a tween, safe to keep across frames and after the tween has died.
class TweenHandle {
public:
    TweenHandle() = default;
    // The tween while it lives, else nullptr.
    Tween* get() const;
    bool IsActive() const { return get() != nullptr; }
    explicit operator bool() const { return IsActive(); }
    void Kill(bool complete = false) const;
    void Complete() const;

private:
    friend class Tween;
    TweenHandle(Tween* tween, std::uint32_t generation) : _tween(tween), _generation(generation) {}
    Tween* _tween = nullptr;
    std::uint32_t _generation = 0;
};

class Tween {
public:
    virtual ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // --- builder (every setter returns the tween; Tweener and Sequence return their own type) ---
    Tween* SetEase(Ease ease);
    // Back eases: overshoot amount; elastic eases: amplitude and period.
    Tween* SetEase(Ease ease, float overshootOrAmplitude, float period = 0);
    // Eases by a curve over its keys' time span (shared: many tweens may use one curve).
    Tween* SetEase(std::shared_ptr<const AnimationCurve> curve);
    Tween* SetEase(const AnimationCurve& curve);
    // Seconds before the tween starts; counted before its first loop only.
    Tween* SetDelay(float seconds);
    // loops: number of runs (-1: forever; 0 counts as 1).
    Tween* SetLoops(int loops, LoopType type = LoopType::Restart);
    // ignoreTimeScale: run on unscaled time, so Time::timeScale (pause at 0) does not slow it.
    Tween* SetUpdate(bool ignoreTimeScale);
    // The object that KillAll(target) matches and whose destruction kills the tween.
    Tween* SetTarget(Object* target);
    // Each callback replaces the previous one of its kind.
    Tween* OnStart(std::function<void()> callback);         // once, when the delay has passed
    Tween* OnUpdate(std::function<void()> callback);        // after each update that moved it
    Tween* OnStepComplete(std::function<void()> callback);  // at the end of every loop
    Tween* OnComplete(std::function<void()> callback);      // once, at the end of the last loop
    Tween* OnKill(std::function<void()> callback);          // once, when it dies for any reason

    // --- control ---
    // Ends the tween. complete: jump to the end values first and run OnComplete (a sequence
    // completes its children in order). No effect on a dead tween or one inside a sequence.
    void Kill(bool complete = false);
    // Jumps to the end (an endless tween: to the end of its current loop), runs the callbacks it
    // passes and OnComplete, then dies.
    void Complete();
    void Pause();
    void Play();

    bool IsActive() const { return _state.active; }
    bool IsPlaying() const { return _state.active && _state.playing; }
    bool IsComplete() const { return _state.complete; }
    bool IsStarted() const { return _state.started; }
    // Seconds played after the delay: across all loops, or within the current loop.
    float Elapsed(bool includeLoops = true) const;
    // Seconds of one loop, or of all loops (infinity for endless loops); the delay excluded.
    float Duration(bool includeLoops = true) const;
    float Delay() const { return _state.delay; }
    int Loops() const { return _state.loops; }
    int CompletedLoops() const { return _state.completedLoops; }
    Object* target() const { return _state.target.get(); }
    bool isNested() const { return _state.parent != nullptr; }
    TweenHandle handle() { return TweenHandle(this, _generation); }

protected:
    enum class Kind { Tweener, Sequence };
    explicit Tween(Kind kind);

    // Reads start values when the delay has passed (tweeners) or prepares children (sequences).
    virtual void Startup() = 0;
    // Shows loop-local time (0..duration) of loop `loop`; callbacks of children run when asked.
    virtual void Render(double loopTime, int loop, bool callbacks) = 0;
    // A restart loop begins again (sequences rewind their children).
    virtual void BeginLoop() {}
    // False when the target, or an object the tween writes to, has been destroyed.
    virtual bool IsTargetAlive() const;
    // Called when the tween dies (sequences kill their children).
    virtual void OnDied() {}
    // Back to the state of a new tween, for reuse.
    virtual void Recycle();

    // Moves the play head to `position` (seconds from creation, delay included).
    void GoTo(double position, bool callbacks);
    void Advance(double dt) { GoTo(_state.position + dt, true); }
    void Die();
    double FullDuration() const;
    float EaseValue(float u) const;
    void Fire(std::function<void()>& callback);
    int EffectiveLoops() const;

    // Everything a tween is made of and goes through; a tween back in the pool is reset by
    // assigning a fresh State, so a field added here can never be left over from its last use.
    struct State {
        float duration = 0;  // seconds of one loop
        float delay = 0;     // seconds
        int loops = 1;
        LoopType loopType = LoopType::Restart;
        bool ignoreTimeScale = false;
        Ease ease = Ease::OutQuad;
        float overshoot = -1;
        float period = 0;
        std::shared_ptr<const AnimationCurve> curve;
        Ref<Object> target;
        bool hasTarget = false;
        std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

        bool active = true;
        bool playing = true;
        bool started = false;
        bool complete = false;
        double position = 0;  // seconds from creation, delay included
        int completedLoops = 0;
        Sequence* parent = nullptr;
    };

    Kind _kind;
    State _state;
    std::uint32_t _generation = 1;  // survives reuse: handles to the tween's earlier lives fail
    bool _pooled = false;           // parked in the manager's pool

private:
    friend class Sequence;
    friend class TweenManager;
    friend class TweenHandle;
};

// Builder setters that keep the derived type, so chains can continue with its own setters.
template <class Self>
class TweenBuilder : public Tween {
public:
    Self* SetEase(Ease ease) { return Tween::SetEase(ease), self(); }
    Self* SetEase(Ease ease, float overshootOrAmplitude, float period = 0) {
        return Tween::SetEase(ease, overshootOrAmplitude, period), self();
    }
    Self* SetEase(std::shared_ptr<const AnimationCurve> curve) {
        return Tween::SetEase(std::move(curve)), self();
    }
    Self* SetEase(const AnimationCurve& curve) { return Tween::SetEase(curve), self(); }
    Self* SetDelay(float seconds) { return Tween::SetDelay(seconds), self(); }
    Self* SetLoops(int loops, LoopType type = LoopType::Restart) {
        return Tween::SetLoops(loops, type), self();
    }
    Self* SetUpdate(bool ignoreTimeScale) { return Tween::SetUpdate(ignoreTimeScale), self(); }
    Self* SetTarget(Object* target) { return Tween::SetTarget(target), self(); }
    Self* OnStart(std::function<void()> f) { return Tween::OnStart(std::move(f)), self(); }
    Self* OnUpdate(std::function<void()> f) { return Tween::OnUpdate(std::move(f)), self(); }
    Self* OnStepComplete(std::function<void()> f) { return Tween::OnStepComplete(std::move(f)), self(); }
    Self* OnComplete(std::function<void()> f) { return Tween::OnComplete(std::move(f)), self(); }
    Self* OnKill(std::function<void()> f) { return Tween::OnKill(std::move(f)), self(); }

protected:
    using Tween::Tween;

private:
    Self* self() { return static_cast<Self*>(this); }
};

}  // namespace engine
