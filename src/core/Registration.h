#pragma once
// A registration (a log sink, an event listener, a frame hook) that ends when its handle dies.
//
// Move-only. Remove() ends it at once; Release() lets it outlive the handle, for the rest of the
// life of the list it is in. The handle is safe to keep past that list: a list that is gone
// makes Remove() a no-op (each issuing list checks that itself). Discarding the result of an Add
// call would end the registration at once, hence [[nodiscard]].

#include <functional>
#include <utility>

namespace engine {

class [[nodiscard]] Registration {
public:
    Registration() = default;
    // `remove` ends the registration; it must not throw.
    explicit Registration(std::function<void()> remove) : _remove(std::move(remove)) {}
    ~Registration() { Remove(); }
    Registration(Registration&& other) noexcept : _remove(std::exchange(other._remove, nullptr)) {}
    Registration& operator=(Registration&& other) noexcept {
        if (this != &other) {
            Remove();
            _remove = std::exchange(other._remove, nullptr);
        }
        return *this;
    }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

    // Ends the registration now; later calls do nothing.
    void Remove() {
        if (auto remove = std::exchange(_remove, nullptr)) remove();
    }
    // Keeps the registration for good; this handle no longer ends it.
    void Release() { _remove = nullptr; }
    // Still holds a registration to end.
    explicit operator bool() const { return static_cast<bool>(_remove); }

private:
    std::function<void()> _remove;
};

}  // namespace engine
