#pragma once
// A stable sort in place that needs no buffer (std::stable_sort allocates one): for short ranges
// that are nearly in order, such as a frame's canvases or a sequence's items.

#include <iterator>
#include <utility>

namespace engine {

template <class It, class Less>
void InsertionSort(It first, It last, Less less) {
    if (first == last) return;
    for (It i = std::next(first); i != last; ++i)
        for (It j = i; j != first && less(*j, *std::prev(j)); --j) {
            using std::swap;
            swap(*j, *std::prev(j));
        }
}

}  // namespace engine
