#pragma once
// One T kept per thread and reused from call to call, so its buffers keep their capacity. It is lent
// to one call at a time: a call made while it is lent (a nested one) or after the thread has destroyed
// it (a static destructor at exit) gets a fresh T of its own, so no call sees another's state.

#include <utility>

namespace engine {

template <class T>
class ThreadKept {
public:
    // use(T&) with the kept T when it is free, else with a fresh one; returns what use returns.
    template <class Use>
    static decltype(auto) With(Use&& use) {
        Slot* slot = Lend();
        if (!slot) {
            T fresh;
            return std::forward<Use>(use)(fresh);
        }
        Return back{*slot};
        return std::forward<Use>(use)(slot->value);
    }

private:
    struct Slot {
        T value;
        bool lent = false;
        ~Slot() { Gone() = true; }
    };
    struct Return {
        Slot& slot;
        ~Return() { slot.lent = false; }
    };
    static bool& Gone() {
        thread_local bool gone = false;  // constant-initialised: still readable after the slot is gone
        return gone;
    }
    static Slot* Lend() {
        if (Gone()) return nullptr;
        thread_local Slot slot;
        if (slot.lent) return nullptr;
        slot.lent = true;
        return &slot;
    }
};

}  // namespace engine
