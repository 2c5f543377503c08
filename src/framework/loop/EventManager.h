#pragma once
// A small event bus keyed by 16-bit numbers. Each key holds one list of callbacks of one kind:
// without arguments, or taking one value of a type T. Invoking reaches only lists of exactly the
// matching kind; a mismatch is ignored. A listener stays while the handle AddEvent returned lives
// (its Remove() ends it earlier); each listener runs under its own guard.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "framework/loop/CallbackList.h"

namespace quorin {

class EventManager {
public:
    // Appends to the key's list, or stores a new list with this listener alone. A key that holds
    // listeners of another kind fails with std::invalid_argument and stays unchanged.
    static engine::Registration AddEvent(std::uint16_t key, std::function<void()> listener) {
        return List<void>(key, true)->Add(std::move(listener));
    }
    template <class T>
    static engine::Registration AddEvent(std::uint16_t key, std::function<void(T)> listener) {
        return List<T>(key, true)->Add(std::move(listener));
    }

    static void InvokeEvent(std::uint16_t key) {
        if (auto list = List<void>(key, false)) list->Invoke();
    }
    template <class T>
    static void InvokeEvent(std::uint16_t key, T value) {
        if (auto list = List<T>(key, false)) list->Invoke(value);
    }

    // Removes the key and its whole list (handles of its listeners then do nothing). Removing one
    // listener is its handle's Remove(); the key stays, possibly with an empty list.
    static void RemoveEvent(std::uint16_t key) { Listeners().erase(key); }
    static bool HasEvent(std::uint16_t key) { return Listeners().count(key) > 0; }

    static void ResetForTests() { RemoveAllEvent(); }

private:
    template <class T>
    using ListOf = std::conditional_t<std::is_void_v<T>, CallbackList<>, CallbackList<T>>;

    struct ListBase {
        explicit ListBase(std::type_index t) : type(t) {}
        virtual ~ListBase() = default;
        std::type_index type;
    };
    template <class T>
    struct Typed final : ListBase {
        Typed() : ListBase(typeid(T)) {}
        ListOf<T> list{"EventManager"};
    };

    // The key's list of kind T, or nullptr (absent key, or another kind when not creating).
    template <class T>
    static std::shared_ptr<ListOf<T>> List(std::uint16_t key, bool create) {
        auto& map = Listeners();
        auto it = map.find(key);
        if (it == map.end()) {
            if (!create) return nullptr;
            it = map.emplace(key, std::make_shared<Typed<T>>()).first;
        }
        if (it->second->type != std::type_index(typeid(T))) {
            if (!create) return nullptr;
            throw std::invalid_argument("[EventManager] key " + std::to_string(key) +
                                        " holds listeners of another kind");
        }
        // Aliasing handle: a listener that removes the key mid-run keeps the list alive until the run ends.
        auto typed = std::static_pointer_cast<Typed<T>>(it->second);
        return std::shared_ptr<ListOf<T>>(typed, &typed->list);
    }

    static void RemoveAllEvent() { Listeners().clear(); }
    static std::unordered_map<std::uint16_t, std::shared_ptr<ListBase>>& Listeners() {
        static std::unordered_map<std::uint16_t, std::shared_ptr<ListBase>> listeners;
        return listeners;
    }
};

}  // namespace quorin
