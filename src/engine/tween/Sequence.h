#pragma once
// A time line of tweens and callbacks played as one tween. Items are placed at times: Append
// puts a tween after everything so far, Join beside the last appended or inserted tween,
// Insert at a given time; callbacks and intervals likewise. The sequence owns the tweens it
// takes: they no longer run on their own and cannot be killed or completed one by one; killing
// or completing the sequence does it to them. Items can be added until the sequence starts.
//
// Children read their start values when the play head reaches them, so a tween appended after
// another on the same property continues from where the first one ended. Endless child loops
// count as one loop inside a sequence. Callbacks run when the play head passes them going
// forwards, once per pass.

#include <functional>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

class Sequence final : public TweenBuilder<Sequence> {
public:
    Sequence();

    Sequence* Append(Tween* tween);
    Sequence* Join(Tween* tween);
    Sequence* Insert(float atSeconds, Tween* tween);
    Sequence* Prepend(Tween* tween);
    Sequence* AppendInterval(float seconds);
    // Shifts everything placed so far later by `seconds`.
    Sequence* PrependInterval(float seconds);
    Sequence* AppendCallback(std::function<void()> callback);
    Sequence* InsertCallback(float atSeconds, std::function<void()> callback);
    Sequence* PrependCallback(std::function<void()> callback) {
        return InsertCallback(0, std::move(callback));
    }

    int itemCount() const { return static_cast<int>(_items.size()); }

protected:
    void Startup() override;
    void Render(double loopTime, int loop, bool callbacks) override;
    void BeginLoop() override;
    bool IsTargetAlive() const override;
    void OnDied() override;
    void Recycle() override;

private:
    friend class TweenManager;

    struct Item {
        Tween* tween = nullptr;  // null for a callback
        double start = 0;        // seconds from the sequence's start
        double span = 0;         // the tween's delay plus all its loops
        std::function<void()> callback;
        bool fired = false;
    };
    void CheckOpen(const char* what) const;
    bool CanAdd(const Tween* tween, const char* what);
    void Place(double at, Tween* tween);
    void Grow(double end);

    struct Timeline {
        double lastInsert = 0;  // start of the last appended or inserted tween (for Join)
        double head = 0;        // sequence time the children were last brought to
    };
    std::vector<Item> _items;  // cleared, not reassigned, on reuse: its capacity is kept
    Timeline _timeline;
};

}  // namespace engine
