#pragma once
// A plain lazy class-wide instance, created with T's parameterless constructor on first use.
// Creation is guarded by a try-lock: a caller that finds it taken gets the current value at once.

#include <atomic>
#include <memory>

#include "framework/pool/ISingleton.h"

namespace quorin {

template <class T>
class Singleton : public ISingleton {
public:
    static T* instance() {
        if (T* live = Slot().get()) return live;
        if (Lock().exchange(1) == 1) return Slot().get();
        struct Release {
            ~Release() { Lock().store(0); }
        } release;
        if (!Slot()) {
            Slot() = std::make_unique<T>();
            Slot()->OnInit();
        }
        return Slot().get();
    }

    // Ends this object when it is the instance; the next instance() makes a new one. The object
    // must not be used after its own Dispose().
    void Dispose() override {
        if (Slot().get() != this) return;
        auto self = std::move(Slot());
    }
    void OnInit() override {}

    // Drops the instance (tests).
    static void ResetForTests() { Slot().reset(); }

private:
    static std::unique_ptr<T>& Slot() {
        static std::unique_ptr<T> slot;
        return slot;
    }
    static std::atomic<int>& Lock() {
        static std::atomic<int> lock{0};
        return lock;
    }
};

}  // namespace quorin
