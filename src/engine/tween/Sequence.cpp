#include "engine/tween/Sequence.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/InsertionSort.h"

namespace engine {
namespace {
constexpr double TIME_EPSILON = 1e-6;
}  // namespace

Sequence::Sequence() : TweenBuilder<Sequence>(Kind::Sequence) {
    // The ease of a sequence bends the time of the whole line, so it starts linear and children
    // run at their own pace.
    _state.ease = Ease::Linear;
}

// Building a time line wrongly is a programming error: the animation would silently differ.
void Sequence::CheckOpen(const char* what) const {
    if (!_state.active || _state.started || _state.parent)
        throw std::logic_error(std::string("Sequence::") + what +
                               ": the sequence has started, is nested or is dead");
}

bool Sequence::CanAdd(const Tween* tween, const char* what) {
    CheckOpen(what);
    // The message is only put together for a refusal: adding allocates nothing.
    auto refuse = [what](const char* why) {
        throw std::invalid_argument(std::string("Sequence::") + what + ": " + why);
    };
    if (!tween) refuse("the tween is null");
    if (tween == this || tween->_state.parent || tween->_state.started || !tween->_state.active)
        refuse("the tween is already nested, started or dead");
    return true;
}

void Sequence::Grow(double end) {
    _state.duration = std::max(_state.duration, static_cast<float>(end));
}

void Sequence::Place(double at, Tween* tween) {
    tween->_state.parent = this;
    tween->_state.playing = true;
    // An endless child would have an infinite span and make the sequence's duration infinite.
    if (tween->_state.loops < 0) tween->_state.loops = 1;
    Item item;
    item.tween = tween;
    item.start = std::max(0.0, at);
    item.span = tween->FullDuration();
    _items.push_back(std::move(item));
    // Join reads this. Append A (1 s), Append B (2 s), Join C (0.5 s): B and C both start at 1 and
    // the duration stays 3.
    _timeline.lastInsert = std::max(0.0, at);
    Grow(_timeline.lastInsert + tween->FullDuration());
}

Sequence* Sequence::Append(Tween* tween) {
    CanAdd(tween, "Append");
    Place(_state.duration, tween);
    return this;
}

Sequence* Sequence::Join(Tween* tween) {
    CanAdd(tween, "Join");
    Place(_timeline.lastInsert, tween);
    return this;
}

Sequence* Sequence::Insert(float atSeconds, Tween* tween) {
    CanAdd(tween, "Insert");
    Place(atSeconds, tween);
    return this;
}

Sequence* Sequence::Prepend(Tween* tween) {
    CanAdd(tween, "Prepend");
    // Place would do this too late: the shift below needs a finite span.
    if (tween->_state.loops < 0) tween->_state.loops = 1;
    double span = tween->FullDuration();
    for (Item& item : _items)
        item.start += span;
    _state.duration += static_cast<float>(span);
    // Place sets lastInsert to 0, so the shifted value is saved and put back; a later Join still
    // lines up with the same point of the moved time line.
    double last = _timeline.lastInsert + span;
    Place(0, tween);
    _timeline.lastInsert = last;
    return this;
}

Sequence* Sequence::AppendInterval(float seconds) {
    CheckOpen("AppendInterval");
    _state.duration += std::max(0.0f, seconds);
    return this;
}

Sequence* Sequence::PrependInterval(float seconds) {
    CheckOpen("PrependInterval");
    double s = std::max(0.0f, seconds);
    for (Item& item : _items)
        item.start += s;
    _timeline.lastInsert += s;
    _state.duration += static_cast<float>(s);
    return this;
}

// Callbacks leave lastInsert alone, so a Join after one still starts beside the last placed tween.
Sequence* Sequence::AppendCallback(std::function<void()> callback) {
    return InsertCallback(_state.duration, std::move(callback));
}

Sequence* Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    CheckOpen("InsertCallback");
    Item item;
    item.start = std::max(0.0f, atSeconds);
    item.callback = std::move(callback);
    Grow(item.start);
    _items.push_back(std::move(item));
    return this;
}

void Sequence::Startup() {
    // Time order; items placed at the same time keep the order they were added in.
    InsertionSort(_items.begin(), _items.end(),
                  [](const Item& a, const Item& b) { return a.start < b.start; });
    _timeline.head = 0;
}

void Sequence::Render(double loopTime, int loop, bool callbacks) {
    double u = _state.duration > 0 ? loopTime / _state.duration : 1.0;
    // Odd loops of a yoyo run backwards.
    if (_state.loopType == LoopType::Yoyo && (loop & 1)) u = 1.0 - u;
    // Clamped because back and elastic eases leave 0..1, while the head must stay on the time
    // line.
    const double head =
        _state.duration * std::clamp(static_cast<double>(EaseValue(static_cast<float>(u))), 0.0, 1.0);
    // An equal head counts as forward, so that the first render at 0 starts the items placed at 0.
    if (head >= _timeline.head) {
        _timeline.head = head;
        for (Item& item : _items) {
            if (item.start > head + TIME_EPSILON) break;
            if (!item.tween) {
                if (!item.fired) {
                    // Marked even when callbacks are off: a callback passed silently does not fire
                    // late on the next render.
                    item.fired = true;
                    if (callbacks) {
                        Fire(item.callback);
                        // The callback may have killed the sequence, and the children with it.
                        if (!_state.active) return;
                    }
                }
                continue;
            }
            Tween* child = item.tween;
            double childTime = std::clamp(head - item.start, 0.0, item.span);
            // An unstarted child is visited even at time 0, since its first GoTo past the delay is
            // what runs its Startup. Finished children already sit at their span and are skipped.
            if (!child->_state.started || childTime > child->_state.position) {
                child->GoTo(childTime, callbacks);
                if (!_state.active) return;
            }
        }
        return;
    }
    _timeline.head = head;
    // Last placed first, so that of two tweens on one property the earlier one writes last and its
    // value stands.
    for (auto it = _items.rbegin(); it != _items.rend(); ++it) {
        if (!it->tween) {
            // Passed backwards: it fires again when the head passes it forwards.
            if (it->start > head + TIME_EPSILON || head <= TIME_EPSILON) it->fired = false;
            continue;
        }
        Tween* child = it->tween;
        if (!child->_state.started) continue;
        double childTime = std::clamp(head - it->start, 0.0, it->span);
        if (childTime < child->_state.position) child->GoTo(childTime, false);
    }
}

void Sequence::BeginLoop() {
    for (Item& item : _items)
        item.fired = false;
    // The next yoyo loop runs back from where the head is, so nothing is rewound.
    if (_state.loopType == LoopType::Yoyo) return;
    // Restart: children go back to their start values, last placed first.
    for (auto it = _items.rbegin(); it != _items.rend(); ++it)
        if (it->tween && it->tween->_state.started) it->tween->GoTo(0, false);
    // Without this the small head of the new loop would look like a move backwards.
    _timeline.head = 0;
}

// One lost child target makes the whole sequence count as lost.
bool Sequence::IsTargetAlive() const {
    if (!Tween::IsTargetAlive()) return false;
    for (const Item& item : _items)
        if (item.tween && !item.tween->IsTargetAlive()) return false;
    return true;
}

void Sequence::OnDied() {
    for (Item& item : _items)
        if (item.tween) item.tween->Die();
}

void Sequence::Recycle() {
    Tween::Recycle();
    // The base class resets the state to its defaults, so the constructor's linear ease must be
    // set again.
    _state.ease = Ease::Linear;
    _items.clear();
    _timeline = Timeline{};
}

}  // namespace engine
