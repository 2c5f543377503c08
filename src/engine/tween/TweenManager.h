#pragma once
// Runs every live tween once per frame, in the LateUpdate phase after components' LateUpdate.
// Class-wide; the first tween made while an Engine is current installs a LateUpdate hook on it
// (Update(Time::deltaTime(), Time::unscaledDeltaTime())). Without an engine, call Update yourself.
// When the engine that ran the hook is gone, the tweens of its world are dropped without
// callbacks the next time a tween is made.
//
// Rules: a tween made during an update starts moving on the next update; the list of tweens is
// never changed while it is walked (new tweens wait in a pending list, dead ones are removed
// after the walk); a tween whose target is destroyed is killed without completing; dead tweens
// go back to pools and are reused, so frames that make no tweens allocate nothing.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/Registration.h"
#include "engine/Object.h"

namespace engine {

class Engine;
class Sequence;
class Tween;
class Tweener;

class TweenManager {
public:
    static TweenManager& Instance();

    // One step: dt for scaled tweens, unscaledDt for tweens set to ignore the time scale.
    void Update(float deltaTime, float unscaledDeltaTime);

    // Kills every live tween whose target is `target`; complete=true first jumps each to its end
    // values and runs OnComplete. Tweens inside sequences are reached through their sequence.
    // Returns the number of tweens killed.
    int KillAll(const Object* target, bool complete = false);
    // Kills every live tween without completing it. Returns the number killed.
    int KillAll();
    bool IsTweening(const Object* target) const;
    // Live top-level tweens, including those made this frame.
    int ActiveCount() const;
    // Tweens held for reuse.
    int PooledCount() const;

    // Drops every tween at once without callbacks and removes the engine hook; pools are kept.
    void Reset();

    // Factories (use the Tweens facade).
    Tweener* NewTweener();
    Sequence* NewSequence();

private:
    TweenManager() = default;
    void EnsureHook();
    void Adopt(Tween* tween);
    template <class T>
    static T* TakePooled(std::vector<std::unique_ptr<T>>& all, std::vector<T*>& free);
    void Release(Tween* tween);
    void DropAll();

    std::vector<std::unique_ptr<Tweener>> _tweeners;  // every tweener ever made; they are reused
    std::vector<std::unique_ptr<Sequence>> _sequences;
    std::vector<Tweener*> _freeTweeners;
    std::vector<Sequence*> _freeSequences;
    std::vector<Tween*> _running;  // top-level tweens in the order they were made
    std::vector<Tween*> _pending;  // made since the last walk began
    bool _updating = false;

    Engine* _hookEngine = nullptr;
    Registration _hook;
    bool _hookInstalled = false;
    std::weak_ptr<char> _hookAlive;  // expires when the engine that holds the hook is destroyed
};

}  // namespace engine
