#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweener.h"

namespace engine {

TweenManager& TweenManager::Instance() {
    static TweenManager manager;
    return manager;
}

void TweenManager::EnsureHook() {
    if (_hookInstalled && _hookAlive.expired()) {
        // The engine that ran these tweens is gone, and with it the world they animated.
        _hookInstalled = false;
        _hookEngine = nullptr;
        if (!_updating) DropAll();
    }
    Engine* engine = Engine::Current();
    if (!engine || (_hookInstalled && _hookEngine == engine)) return;
    _hook.Remove();
    // The hook's lambda holds the one lasting reference to this token, as the local copy ends with
    // the function. Once the engine destroys the lambda, _hookAlive expires, which tells a dead
    // engine from a live one without touching _hookEngine.
    auto alive = std::make_shared<char>(0);
    _hookAlive = alive;
    _hook = engine->AddHook(FramePhase::LateUpdate, [alive] {
        TweenManager::Instance().Update(Time::deltaTime(), Time::unscaledDeltaTime());
    });
    _hookEngine = engine;
    _hookInstalled = true;
}

void TweenManager::Adopt(Tween* tween) {
    _pending.push_back(tween);
}

// An empty pool doubles (by 16 at least), so a new peak of live tweens costs a few allocations at
// once instead of one at each step up, and play soon reaches a size it does not outgrow.
template <class T>
T* TweenManager::TakePooled(std::vector<std::unique_ptr<T>>& all, std::vector<T*>& free) {
    if (free.empty()) {
        const std::size_t grow = std::max<std::size_t>(16, all.size());
        all.reserve(all.size() + grow);
        free.reserve(all.size() + grow);
        for (std::size_t i = 0; i < grow; ++i) {
            all.push_back(std::make_unique<T>());
            all.back()->_pooled = true;
            free.push_back(all.back().get());
        }
    }
    T* t = free.back();
    free.pop_back();
    t->_pooled = false;
    return t;
}

Tweener* TweenManager::NewTweener() {
    EnsureHook();
    Tweener* t = TakePooled(_tweeners, _freeTweeners);
    Adopt(t);
    return t;
}

Sequence* TweenManager::NewSequence() {
    EnsureHook();
    Sequence* s = TakePooled(_sequences, _freeSequences);
    Adopt(s);
    return s;
}

// Returns a tween to its pool, and a sequence together with its children, at any depth. Children
// go first, while _items still lists them.
void TweenManager::Release(Tween* tween) {
    if (tween->_kind == Tween::Kind::Sequence) {
        auto* s = static_cast<Sequence*>(tween);
        for (auto& item : s->_items)
            if (item.tween) Release(item.tween);
        s->Recycle();
        s->_pooled = true;
        _freeSequences.push_back(s);
    } else {
        auto* t = static_cast<Tweener*>(tween);
        t->Recycle();
        t->_pooled = true;
        _freeTweeners.push_back(t);
    }
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    if (_updating) return;
    _updating = true;
    _running.insert(_running.end(), _pending.begin(), _pending.end());
    _pending.clear();
    // Index walk over the size at the start: tweens made from here on wait in _pending.
    const std::size_t count = _running.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween* t = _running[i];
        if (!t->_state.active || t->_state.parent) continue;
        if (!t->IsTargetAlive()) {
            t->Die();  // dies with its target, without completing
            continue;
        }
        if (!t->_state.playing) continue;
        Scene::MarkChanged();
        t->Advance(t->_state.ignoreTimeScale ? unscaledDeltaTime : deltaTime);
    }
    _updating = false;
    std::erase_if(_running, [this](Tween* t) {
        if (t->_pooled || t->_state.parent) return true;  // released with its sequence, or owned by one
        if (t->_state.active) return false;
        Release(t);
        return true;
    });
}

int TweenManager::KillAll(const Object* target, bool complete) {
    // A destroyed target also reads as null, so a null argument would otherwise match tweens whose
    // target is gone.
    if (!target) return 0;
    int killed = 0;
    // Only tweens that exist now: callbacks run by completing may make new ones.
    auto sweep = [&](std::vector<Tween*>& list) {
        const std::size_t count = list.size();
        for (std::size_t i = 0; i < count; ++i) {
            Tween* t = list[i];
            if (!t->_state.active || t->_state.parent || !t->_state.hasTarget ||
                t->_state.target.get() != target)
                continue;
            ++killed;
            t->Kill(complete);
        }
    };
    sweep(_running);
    sweep(_pending);
    return killed;
}

int TweenManager::KillAll() {
    int killed = 0;
    auto sweep = [&](std::vector<Tween*>& list) {
        const std::size_t count = list.size();
        for (std::size_t i = 0; i < count; ++i) {
            Tween* t = list[i];
            if (!t->_state.active || t->_state.parent) continue;
            ++killed;
            t->Kill(false);
        }
    };
    sweep(_running);
    sweep(_pending);
    return killed;
}

// A tween inside a sequence does not count, even if it moves the target; the sequence counts if it
// has that target itself.
bool TweenManager::IsTweening(const Object* target) const {
    if (!target) return false;
    auto has = [target](const std::vector<Tween*>& list) {
        return std::any_of(list.begin(), list.end(), [target](const Tween* t) {
            return t->_state.active && !t->_state.parent && t->_state.hasTarget &&
                   t->_state.target.get() == target;
        });
    };
    return has(_running) || has(_pending);
}

int TweenManager::ActiveCount() const {
    auto live = [](const Tween* t) { return t->_state.active && !t->_state.parent; };
    return static_cast<int>(std::count_if(_running.begin(), _running.end(), live) +
                            std::count_if(_pending.begin(), _pending.end(), live));
}

int TweenManager::PooledCount() const {
    return static_cast<int>(_freeTweeners.size() + _freeSequences.size());
}

// Recycles live tweens directly instead of killing them, so OnKill does not run. A child listed
// before its sequence is skipped by its parent, one listed after it by _pooled.
void TweenManager::DropAll() {
    for (auto* list : {&_running, &_pending}) {
        for (Tween* t : *list) {
            if (t->_pooled || t->_state.parent) continue;  // released with its sequence
            Release(t);
        }
        list->clear();
    }
}

void TweenManager::Reset() {
    // Update walks _running up to a count taken beforehand, so clearing the list from a callback
    // would leave it indexing past the end.
    if (_updating) throw std::logic_error("TweenManager::Reset during an update");
    DropAll();
    _hook.Remove();
    _hookInstalled = false;
    _hookEngine = nullptr;
    _hookAlive.reset();
}

}  // namespace engine
