#pragma once
// The pool contract. IPool<> is the untyped view every pooled item keeps of the pool that handed
// it out; IPool<T> adds the typed Pop and Push. The untyped Push refuses objects of another class.

namespace quorin {

class IRecycleable;

template <class T = void>
class IPool;

template <>
class IPool<void> {
public:
    virtual ~IPool() = default;
    virtual IRecycleable* Pop() = 0;
    // True when the item was taken back. An object that is not of the pool's class is refused.
    virtual bool Push(IRecycleable* item) = 0;
    // Ends every item waiting in the pool.
    virtual void DestroyAllItemCache() = 0;
    virtual void Dispose() = 0;

    // Frees the memory of a plain item this pool created, once the item has been destroyed.
    virtual void FreeItem(IRecycleable* item) = 0;
};

template <class T>
class IPool : public IPool<> {
public:
    T* Pop() override = 0;
    virtual bool Push(T* item) = 0;
    using IPool<>::Push;
};

}  // namespace quorin
