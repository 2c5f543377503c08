/*
 * Gives a pooled std::vector positional access and editing, with int indices checked before
 * elements are touched. Instances come from the class-wide ObjectPool through Pop.
 */
#pragma once
// A pooled list: ListRI<int>* l = ListRI<int>::Pop(); ...; l->ReturnToPool();

#include <stdexcept>
#include <vector>

#include "framework/pool/CollectRecycleItem.h"
#include "framework/pool/ObjectPool.h"

namespace quorin {

template <class T>
class ListRI final : public CollectRecycleItem2<std::vector<T>, T> {
public:
    static ListRI* Pop() { return ObjectPool<>::Pop<ListRI>(); }

    // A negative index turns into a huge size_t in the cast, so at() rejects -1 with
    // std::out_of_range just as it rejects an index past the end.
    T& operator[](int index) { return this->Value.at(static_cast<std::size_t>(index)); }
    const T& operator[](int index) const { return this->Value.at(static_cast<std::size_t>(index)); }
    bool IsFixedSize() const { return false; }
    template <class Range>
    void AddRange(const Range& items) {
        this->Value.insert(this->Value.end(), std::begin(items), std::end(items));
    }
    // -1 when absent.
    int IndexOf(const T& item) const {
        // Linear search by operator==; with duplicates the lowest index wins, so 7 in {5, 7, 7}
        // gives 1.
        auto it = std::find(this->Value.begin(), this->Value.end(), item);
        return it == this->Value.end() ? -1 : static_cast<int>(it - this->Value.begin());
    }
    void Insert(int index, const T& item) {
        // An index equal to Count() is valid here and appends, unlike in RemoveAt, which needs an
        // existing element.
        if (index < 0 || index > this->Count()) throw std::out_of_range("ListRI::Insert");
        this->Value.insert(this->Value.begin() + index, item);
    }
    void RemoveAt(int index) {
        if (index < 0 || index >= this->Count()) throw std::out_of_range("ListRI::RemoveAt");
        this->Value.erase(this->Value.begin() + index);
    }
};

}  // namespace quorin
