/*
 * Keeps distinct items in a pooled std::unordered_set and edits or compares that set against a
 * caller's range. Mutating calls work on the inherited Value, while the comparisons leave it
 * unchanged. Where duplicates in the range could change the answer, the range is first copied into
 * a temporary Set; elsewhere it is walked directly.
 */
#pragma once
// A pooled hash set with the set algebra of the framework's collections.

#include <unordered_set>

#include "framework/pool/CollectRecycleItem.h"
#include "framework/pool/ObjectPool.h"

namespace quorin {

template <class T>
class HashSetRI final : public CollectRecycleItem<std::unordered_set<T>, T> {
public:
    using Set = std::unordered_set<T>;
    static HashSetRI* Pop() { return ObjectPool<>::Pop<HashSetRI>(); }

    // True when the item was new.
    bool Add(const T& item) { return this->Value.insert(item).second; }
    template <class Range>
    void Add(const Range& items) {
        for (const auto& item : items)
            this->Value.insert(item);
    }
    template <class Range>
    void ExceptWith(const Range& other) {
        for (const auto& item : other)
            this->Value.erase(item);
    }
    template <class Range>
    void IntersectWith(const Range& other) {
        // Matches are gathered apart and swapped in at the end, so Value stays whole while it is
        // being queried: {1, 2, 3} with the range {2, 2, 4} leaves {2}.
        Set keep;
        for (const auto& item : other)
            if (this->Value.count(item)) keep.insert(item);
        this->Value.swap(keep);
    }
    template <class Range>
    void UnionWith(const Range& other) {
        Add(other);
    }
    template <class Range>
    void SymmetricExceptWith(const Range& other) {
        // Each visit toggles membership, so duplicates must go first: walking {2, 2} directly
        // would insert 2 and then erase it again.
        Set seen(std::begin(other), std::end(other));
        for (const auto& item : seen)
            if (!this->Value.erase(item)) this->Value.insert(item);
    }
    template <class Range>
    bool IsSubsetOf(const Range& other) const {
        Set o(std::begin(other), std::end(other));
        for (const auto& item : this->Value)
            if (!o.count(item)) return false;
        return true;
    }
    template <class Range>
    bool IsSupersetOf(const Range& other) const {
        for (const auto& item : other)
            if (!this->Value.count(item)) return false;
        return true;
    }
    template <class Range>
    bool IsProperSubsetOf(const Range& other) const {
        // The size test needs distinct items: {1, 2} against {1, 2, 2} compares 2 > 2 and yields
        // false, although the range has three elements.
        Set o(std::begin(other), std::end(other));
        return IsSubsetOf(o) && o.size() > this->Value.size();
    }
    template <class Range>
    bool IsProperSupersetOf(const Range& other) const {
        Set o(std::begin(other), std::end(other));
        return IsSupersetOf(o) && this->Value.size() > o.size();
    }
    template <class Range>
    bool Overlaps(const Range& other) const {
        for (const auto& item : other)
            if (this->Value.count(item)) return true;
        return false;
    }
    template <class Range>
    bool SetEquals(const Range& other) const {
        Set o(std::begin(other), std::end(other));
        return o == this->Value;
    }
};

}  // namespace quorin
