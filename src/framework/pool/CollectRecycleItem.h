#pragma once
// Bases of the pooled collection wrappers: each owns one ordinary collection, Value, empties it on
// return (keeping its capacity) and reports at hand-out when it was filled while waiting.

#include <algorithm>
#include <cstddef>
#include <string>
#include <typeinfo>

#include "core/Log.h"
#include "framework/pool/ObjectRecycleItem.h"
#include "framework/pool/TypeName.h"

namespace quorin {

// Marker of every pooled collection wrapper.
class ICollectRecycleItem {
public:
    virtual ~ICollectRecycleItem() = default;
};

template <class TCollect, class TKey>
class CollectRecycleItem : public ObjectRecycleItem, public ICollectRecycleItem {
public:
    TCollect Value{};

    int Count() const { return static_cast<int>(Value.size()); }
    bool IsReadOnly() const { return false; }
    void Add(const TKey& item) {
        if constexpr (requires { Value.push_back(item); }) {
            Value.push_back(item);
        } else {
            Value.insert(item);
        }
    }
    void Clear() { Value.clear(); }
    bool Contains(const TKey& item) const {
        if constexpr (requires { Value.count(item.first); }) {
            auto it = Value.find(item.first);
            return it != Value.end() && it->second == item.second;
        } else if constexpr (requires { Value.count(item); }) {
            return Value.count(item) > 0;
        } else {
            return std::find(Value.begin(), Value.end(), item) != Value.end();
        }
    }
    // Copies every element into array from arrayIndex on (array holds at least Count() more).
    void CopyTo(TKey* array, int arrayIndex) const {
        std::copy(Value.begin(), Value.end(), array + arrayIndex);
    }
    bool Remove(const TKey& item) {
        if constexpr (requires { Value.erase(item.first); }) {
            auto it = Value.find(item.first);
            if (it == Value.end() || !(it->second == item.second)) return false;
            Value.erase(it);
            return true;
        } else if constexpr (requires { Value.erase(item); }) {
            return Value.erase(item) > 0;
        } else {
            auto it = std::find(Value.begin(), Value.end(), item);
            if (it == Value.end()) return false;
            Value.erase(it);
            return true;
        }
    }
    auto begin() { return Value.begin(); }
    auto end() { return Value.end(); }
    auto begin() const { return Value.begin(); }
    auto end() const { return Value.end(); }

    void OnShow() override {
        if (Value.empty()) return;
        engine::Log::Error("[" + ShortTypeName(typeid(*this)) + "] [" + ShortTypeName<TCollect>() + "<" +
                           ShortTypeName<TKey>() + ">] [OnShow Error] Collect is not empty");
    }
    void OnRecycle() override {
        Value.clear();
        ObjectRecycleItem::OnRecycle();
    }
    void Dispose() override {
        Value.clear();
        ObjectRecycleItem::Dispose();
    }
};

// Adds the members of the untyped collection contract.
template <class TCollect, class TKey>
class CollectRecycleItem2 : public CollectRecycleItem<TCollect, TKey> {
public:
    bool IsSynchronized() const { return false; }
    const void* SyncRoot() const { return this; }
    using CollectRecycleItem<TCollect, TKey>::CopyTo;
};

}  // namespace quorin
