#pragma once
// The generic pool: a FIFO cache of returned items with a freeze time, a creator for new items,
// and the hand-out and return hooks. Items returned at pool clock t are handed out again no
// earlier than t + ITEM_FREEZE_TIME(), oldest first.
//
// Plain items (not scene objects) are owned by the pool that created them: callers borrow the
// pointer from Pop until they push it back. Scene items are owned by their nodes; the cache then
// keeps weak handles and skips items destroyed while they waited. A returned scene item ends
// every engine::Ref taken during its use (Object::InvalidateRefs).

#include <memory>
#include <string>
#include <vector>

#include "framework/pool/ICreator.h"
#include "framework/pool/IPool.h"
#include "framework/pool/IRecycleable.h"
#include "framework/pool/NodePoolRoot.h"
#include "framework/pool/RingQueue.h"
#include "framework/pool/TypeName.h"

namespace quorin {

template <class T>
class BasePool : public IPool<T> {
    static_assert(std::is_base_of_v<IRecycleable, T>, "pooled classes implement IRecycleable");

public:
    using CreateFunc = typename SimpleCreator<T>::CreateFunc;
    using Entry = std::conditional_t<kIsSceneItem<T>, engine::Ref<T>, T*>;

    BasePool() : tName(ShortTypeName<T>()) {}
    ~BasePool() override = default;
    BasePool(const BasePool&) = delete;
    BasePool& operator=(const BasePool&) = delete;

    // The short class name of T.
    const std::string tName;

    // Sets the default creator (T's parameterless constructor) unless a creator is set already.
    BasePool& Init() {
        if (!_creator) _creator = std::make_unique<SimpleCreator<T>>();
        return *this;
    }
    // Sets a creator over createFunc unless a creator is set already: the first creator stays.
    virtual BasePool& Init(CreateFunc createFunc) {
        if (!_creator) _creator = std::make_unique<SimpleCreator<T>>(std::move(createFunc));
        return *this;
    }

    // Leaves at least count items in the cache, each frozen from now on.
    BasePool& Prepare(int count) {
        std::vector<T*> items;
        items.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
        for (int i = 0; i < count; ++i)
            items.push_back(Pop());
        for (T* item : items)
            if (item) item->ReturnToPool();
        return *this;
    }

    T* Pop() override {
        if (!_creator) Init();
        T* item = PopFromCache();
        if (!item) item = CreateItem();
        Show(item);
        return item;
    }

    // Makes one more item and parks it (frozen from now on), as a Prepare that finds nothing cached
    // would: so a pool can be filled a little at a time.
    void Grow() {
        if (!_creator) Init();
        T* item = CreateItem();
        Show(item);
        item->ReturnToPool();
    }
    // How many items this pool has made so far.
    int madeCount() const { return _made; }

private:
    void Show(T* item) {
        item->pool = this;
        item->isRecycled = false;
        if (!item->isFirstShow) {
            item->isFirstShow = true;
            item->OnFirstShow();
        }
        item->OnShow();
        OnItemShow(item);
    }

public:
    // The oldest cached item once it is past its freeze time; nullptr otherwise.
    virtual T* PopFromCache() {
        while (!_cache.empty()) {
            T* item = Get(_cache.front());
            if (!item) {
                _cache.pop();
                continue;
            }
            if (curTime() < item->recycleTime + ITEM_FREEZE_TIME()) return nullptr;
            _cache.pop();
            return item;
        }
        return nullptr;
    }

    bool Push(T* item) override {
        if (!item || IsGone(item)) {
            Log("Recycle Error: Item is null");
            return false;
        }
        if (item->isRecycled) {
            Log("Recycle Error: Item is Recycled");
            return false;
        }
        item->isRecycled = true;
        item->recycleTime = curTime();
        item->OnRecycle();
        OnItemRecycle(item);
        // The use ends here: every handle of it tests false, so its delayed steps act on nothing,
        // even once the item is handed out again. The cache's own handle is of the next use.
        if constexpr (kIsSceneItem<T>) item->InvalidateRefs();
        _cache.push(Entry(item));
        return true;
    }
    bool Push(IRecycleable* item) override { return Push(dynamic_cast<T*>(item)); }
    using IPool<T>::Push;

    void DestroyAllItemCache() override {
        while (!_cache.empty()) {
            T* item = Get(_cache.front());
            _cache.pop();
            if (!item) continue;
            item->Destroy();
            if constexpr (!kIsSceneItem<T>) {
                IRecycleable* r = item;
                if (r->_owner) r->_owner->FreeItem(r);
            }
        }
    }

    void Dispose() override {
        DestroyAllItemCache();
        _creator.reset();
    }

    void FreeItem(IRecycleable* item) override {
        if constexpr (!kIsSceneItem<T>) {
            std::size_t i = item->_ownedIndex;
            if (i >= _owned.size() || _owned[i].get() != item) return;
            if (i + 1 != _owned.size()) {
                std::swap(_owned[i], _owned.back());
                static_cast<IRecycleable*>(_owned[i].get())->_ownedIndex = i;
            }
            _owned.pop_back();
        }
    }

    std::size_t cacheCount() const { return _cache.size(); }
    bool hasCreator() const { return _creator != nullptr; }

protected:
    virtual float ITEM_FREEZE_TIME() const { return 0.02f; }
    virtual void OnItemShow(T* /*item*/) {}
    virtual void OnItemRecycle(T* /*item*/) {}
    // The pool's diagnostic hook: silent here.
    virtual void Log(const std::string& /*info*/) {}

    // The pool clock: the engine's scaled game time, sampled once per frame by NodePoolRoot.
    static float curTime() { return NodePoolRoot::CurrentTime(); }

    std::unique_ptr<ICreator<T>> _creator;
    RingQueue<Entry> _cache;

private:
    static T* Get(const Entry& e) {
        if constexpr (kIsSceneItem<T>) {
            return e.get();
        } else {
            return e;
        }
    }
    static bool IsGone(T* item) {
        if constexpr (kIsSceneItem<T>) {
            return item->isDestroying();
        } else {
            return false;
        }
    }
    T* CreateItem() {
        ++_made;
        if constexpr (kIsSceneItem<T>) {
            T* item = _creator->Create();
            if (!item) throw std::runtime_error("[" + tName + "] the creator made no item");
            return item;
        } else {
            std::unique_ptr<T> owned = _creator->Create();
            if (!owned) throw std::runtime_error("[" + tName + "] the creator made no item");
            T* item = owned.get();
            IRecycleable* r = item;
            r->_owner = this;
            r->_ownedIndex = _owned.size();
            _owned.push_back(std::move(owned));
            return item;
        }
    }

    std::vector<std::unique_ptr<T>> _owned;  // plain items only: every item this pool made
    int _made = 0;
};

}  // namespace quorin
