#pragma once
// A walk over a plain sequence of values (any range: std::vector, std::array, a view...).

#include <functional>
#include <ranges>
#include <type_traits>
#include <utility>

namespace quorin {

class SequenceExtension {
public:
    // Runs action on every element in order. An empty std::function (or a null function pointer)
    // walks the sequence without effect.
    template <std::ranges::input_range R, class F>
    static void ForEach(R&& sequence, F&& action) {
        bool callable = true;
        if constexpr (std::is_constructible_v<bool, F&>) callable = static_cast<bool>(action);
        for (auto&& element : sequence) {
            if (callable) std::invoke(action, std::forward<decltype(element)>(element));
        }
    }
    // An absent sequence does nothing.
    template <std::ranges::input_range R, class F>
    static void ForEach(R* sequence, F&& action) {
        if (sequence) ForEach(*sequence, std::forward<F>(action));
    }
};

}  // namespace quorin
