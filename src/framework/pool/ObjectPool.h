#pragma once
// One pool of plain objects per item class (ObjectPool<T>::instance()), and the class-wide facade
// ObjectPool<> for the class-parameterised operations:
//   Timer* t = ObjectPool<>::Pop<Timer>();   ObjectPool<>::ClearAllPool();

#include "framework/pool/BasePool.h"
#include "framework/pool/ObjectPoolRoot.h"
#include "framework/pool/PoolArena.h"

namespace quorin {

template <class T = void>
class ObjectPool : public BasePool<T> {
public:
    // Use instance(); public for the arena.
    ObjectPool() = default;

    // The class-wide pool of T, created and registered on first use (again after Dispose).
    static ObjectPool& instance() {
        InstanceSlot& slot = Slot();
        if (!slot.pool || slot.generation != PoolArena::generation()) {
            slot.pool = PoolArena::Make<ObjectPool<T>>();
            slot.generation = PoolArena::generation();
            ObjectPoolRoot::instance()->RegisterPool(slot.pool);
        }
        return *slot.pool;
    }

    // Base disposal; then the class forgets this pool and the registry drops it. The object stays
    // alive, so items still in use can return to it.
    void Dispose() override {
        BasePool<T>::Dispose();
        InstanceSlot& slot = Slot();
        if (slot.pool == this) slot.pool = nullptr;
        ObjectPoolRoot::instance()->DeregisterPool(this);
    }

private:
    struct InstanceSlot {
        ObjectPool<T>* pool = nullptr;
        std::uint64_t generation = 0;
    };
    static InstanceSlot& Slot() {
        static InstanceSlot slot;
        return slot;
    }
};

// The facade.
template <>
class ObjectPool<void> {
public:
    template <class T>
    static T* Pop() {
        return ObjectPool<T>::instance().Init().Pop();
    }
    template <class T>
    static T* Pop(typename BasePool<T>::CreateFunc createFunc) {
        return ObjectPool<T>::instance().Init(std::move(createFunc)).Pop();
    }
    template <class T>
    static ObjectPool<T>& Prepare(int count) {
        ObjectPool<T>& pool = ObjectPool<T>::instance();
        pool.Prepare(count);
        return pool;
    }
    static void ClearAllItemCache() { ObjectPoolRoot::instance()->ClearAllItemCache(); }
    static void ClearAllPool() { ObjectPoolRoot::instance()->ClearAllPool(); }
};

}  // namespace quorin
