#pragma once
// List helpers behind every seeded draw. Their draw counts and order are part of the game's
// contract: GetRandomItem draws once, Shuffle draws count - 1 times, highest index first.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "rules/SeededRandom.h"

namespace torqly {

class ListExtension {
public:
    // An empty list gives the default value without a draw; otherwise the element at random.Next(0, count).
    template <class T>
    static T GetRandomItem(const std::vector<T>& list, SeededRandom& random) {
        if (list.empty()) return T{};
        return list[static_cast<std::size_t>(random.Next(0, static_cast<std::int32_t>(list.size())))];
    }

    // As above with the process-wide unseeded source: for picks that need not repeat.
    template <class T>
    static T GetRandomItem(const std::vector<T>& list) {
        if (list.empty()) return T{};
        std::uniform_int_distribution<std::size_t> pick(0, list.size() - 1);
        return list[pick(GlobalEngine())];
    }

    // Fisher-Yates from the top. Without a generator one with an unpredictable seed is made.
    template <class T>
    static void Shuffle(std::vector<T>& list, SeededRandom* random) {
        if (list.empty()) return;
        std::optional<SeededRandom> own;
        if (random == nullptr) {
            own.emplace(static_cast<std::int32_t>(GlobalEngine()()));
            random = &*own;
        }
        for (std::size_t i = list.size() - 1; i >= 1; --i) {
            auto j = static_cast<std::size_t>(random->Next(0, static_cast<std::int32_t>(i + 1)));
            std::swap(list[i], list[j]);
        }
    }

    // Exchanges two elements when both indices are in range; otherwise leaves the list alone.
    template <class T>
    static std::vector<T>& Swap(std::vector<T>& list, int x, int y) {
        if (x >= 0 && y >= 0 && static_cast<std::size_t>(x) < list.size() &&
            static_cast<std::size_t>(y) < list.size()) {
            std::swap(list[static_cast<std::size_t>(x)], list[static_cast<std::size_t>(y)]);
        }
        return list;
    }

private:
    static std::mt19937& GlobalEngine() {
        static std::mt19937 engine{std::random_device{}()};
        return engine;
    }
};

}  // namespace torqly
