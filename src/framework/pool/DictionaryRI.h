/*
 * Wraps an unordered_map as a pooled item and adds calls by key to the pair-based ones it
 * inherits. Pop hands one out, the caller fills it, and the inherited OnRecycle clears Value on
 * return. References into the map therefore end when the item goes back to the pool.
 */
#pragma once
// A pooled dictionary; its elements are key/value pairs.

#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/pool/CollectRecycleItem.h"
#include "framework/pool/ObjectPool.h"

namespace quorin {

template <class TKey, class TValue>
class DictionaryRI final
    : public CollectRecycleItem2<std::unordered_map<TKey, TValue>, std::pair<const TKey, TValue>> {
public:
    using Pair = std::pair<const TKey, TValue>;
    using CollectRecycleItem2<std::unordered_map<TKey, TValue>, Pair>::Add;
    using CollectRecycleItem2<std::unordered_map<TKey, TValue>, Pair>::Remove;
    static DictionaryRI* Pop() { return ObjectPool<>::Pop<DictionaryRI>(); }

    // Inserts a default value for a new key.
    TValue& operator[](const TKey& key) { return this->Value[key]; }
    bool IsFixedSize() const { return false; }
    // Copies in the map's own order, which is unspecified; Keys and Values match index for index
    // while the map is unchanged between the two calls.
    std::vector<TKey> Keys() const {
        std::vector<TKey> keys;
        keys.reserve(this->Value.size());
        for (auto& [k, v] : this->Value)
            keys.push_back(k);
        return keys;
    }
    std::vector<TValue> Values() const {
        std::vector<TValue> values;
        values.reserve(this->Value.size());
        for (auto& [k, v] : this->Value)
            values.push_back(v);
        return values;
    }
    // Fails for a key that is present.
    void Add(const TKey& key, const TValue& value) {
        // For a present key emplace inserts nothing, so the old value survives the throw.
        if (!this->Value.emplace(key, value).second)
            throw std::invalid_argument("DictionaryRI::Add: key exists");
    }
    bool ContainsKey(const TKey& key) const { return this->Value.count(key) > 0; }
    bool Remove(const TKey& key) { return this->Value.erase(key) > 0; }
    // On a miss value keeps what the caller put there, and unlike operator[] no entry is added.
    bool TryGetValue(const TKey& key, TValue& value) const {
        auto it = this->Value.find(key);
        if (it == this->Value.end()) return false;
        value = it->second;
        return true;
    }
};

}  // namespace quorin
