#pragma once
// A registration handle: while it lives, its callback stays in the list it was added to; when it
// dies (or Disconnect runs) the callback is removed. Move-only. A handle whose list is already gone
// does nothing, so handles may outlive dialogs, reset services and the lists of removed event keys.
//
//   quorin::Connection onQuit = AppLoopEvent::AddQuit([] { PlayerData::SaveAll(); });
//   onQuit.Disconnect();  // or let it go out of scope

#include <memory>
#include <utility>

namespace quorin {

// What a handle removes its callback from.
class ConnectionTarget {
public:
    virtual ~ConnectionTarget() = default;
    virtual void Remove(int id) = 0;
    virtual bool Contains(int id) const = 0;
};

class [[nodiscard]] Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<ConnectionTarget> target, int id) : _target(std::move(target)), _id(id) {}
    Connection(Connection&& other) noexcept
        : _target(std::move(other._target)), _id(std::exchange(other._id, 0)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            _target = std::move(other._target);
            _id = std::exchange(other._id, 0);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    // Removes the callback now; nothing when it is already gone.
    void Disconnect() {
        if (auto target = _target.lock()) target->Remove(_id);
        _target.reset();
        _id = 0;
    }
    // Whether the callback is still in its list.
    bool connected() const {
        auto target = _target.lock();
        return target && target->Contains(_id);
    }
    explicit operator bool() const { return connected(); }

private:
    std::weak_ptr<ConnectionTarget> _target;
    int _id = 0;
};

}  // namespace quorin
