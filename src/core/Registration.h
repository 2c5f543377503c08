#pragma once
// The one handle of every registration of every layer (a log sink, an engine hook, a click
// listener, an app-loop callback, a dialog or event listener, an unload handler): the
// registration ends when its handle dies.
//
// Move-only. Remove() ends it at once; Release() lets it outlive the handle, for the rest of the
// life of the list it is in. The handle is safe to keep past that list: it only holds a weak
// reference to the list's Registrar, so a list that is gone makes Remove() a no-op. Discarding the
// result of an Add call would end the registration at once, hence [[nodiscard]].
//
// operator bool means "still registered through this handle": true while the callback is in its
// list; false for an empty or moved-from handle, after Remove() or Release(), after the list
// dropped the callback itself (a Clear), and once the list is gone.
//
//   engine::Registration onQuit = AppLoopEvent::AddQuit([] { PlayerData::SaveAll(); });
//   onQuit.Remove();  // or let it go out of scope

#include <functional>
#include <memory>
#include <utility>

namespace engine {

// The side of a list that its handles talk to, held by the list in a std::shared_ptr. Ids are
// positive and never reused by one registrar. Neither call may throw; Remove of an id that is not
// there changes nothing.
class Registrar {
public:
    virtual ~Registrar() = default;
    virtual void Remove(int id) = 0;
    virtual bool Contains(int id) const = 0;
};

// A registrar over two functions, for lists that keep their entries themselves.
class FunctionRegistrar final : public Registrar {
public:
    FunctionRegistrar(std::function<void(int)> remove, std::function<bool(int)> contains)
        : _remove(std::move(remove)), _contains(std::move(contains)) {}
    void Remove(int id) override { _remove(id); }
    bool Contains(int id) const override { return _contains(id); }

private:
    std::function<void(int)> _remove;
    std::function<bool(int)> _contains;
};

class [[nodiscard]] Registration {
public:
    Registration() = default;
    Registration(std::weak_ptr<Registrar> registrar, int id) : _registrar(std::move(registrar)), _id(id) {}
    ~Registration() { Remove(); }
    Registration(Registration&& other) noexcept
        : _registrar(std::move(other._registrar)), _id(std::exchange(other._id, 0)) {}
    Registration& operator=(Registration&& other) noexcept {
        if (this != &other) {
            Remove();
            _registrar = std::move(other._registrar);
            _id = std::exchange(other._id, 0);
        }
        return *this;
    }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

    // Ends the registration now; later calls do nothing.
    void Remove() {
        if (_id == 0) return;
        if (auto registrar = _registrar.lock()) registrar->Remove(_id);
        Release();
    }
    // Keeps the registration for good; this handle no longer ends it.
    void Release() {
        _registrar.reset();
        _id = 0;
    }
    // Still registered through this handle (see the top of this file).
    explicit operator bool() const {
        if (_id == 0) return false;
        auto registrar = _registrar.lock();
        return registrar && registrar->Contains(_id);
    }

private:
    std::weak_ptr<Registrar> _registrar;
    int _id = 0;
};

}  // namespace engine
