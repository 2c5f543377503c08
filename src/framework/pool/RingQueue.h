/*
 * Entries sit in a circular buffer: _head is the oldest slot, _count says how many follow, and
 * indexes wrap at the buffer's size. front(), at() and pop() do not check for an empty queue, so
 * callers must.
 */
#pragma once
// A FIFO queue over one growable buffer: steady push/pop traffic allocates nothing.

#include <cstddef>
#include <utility>
#include <vector>

namespace quorin {

template <class E>
class RingQueue {
public:
    bool empty() const { return _count == 0; }
    std::size_t size() const { return _count; }
    E& front() { return _buffer[_head]; }
    // i-th entry from the oldest.
    E& at(std::size_t i) { return _buffer[(_head + i) % _buffer.size()]; }

    void push(E value) {
        if (_count == _buffer.size()) Grow();
        _buffer[(_head + _count) % _buffer.size()] = std::move(value);
        ++_count;
    }
    void pop() {
        // Overwriting the slot releases what the entry held now, not when the slot is reused.
        _buffer[_head] = E{};
        _head = (_head + 1) % _buffer.size();
        --_count;
    }
    void clear() {
        while (!empty())
            pop();
        _head = 0;
    }

private:
    void Grow() {
        std::vector<E> bigger(_buffer.empty() ? 8 : _buffer.size() * 2);
        // Unwraps into queue order: with _head 6 and 8 entries, slots 6, 7, 0 to 5 become 0 to 7
        // of 16.
        for (std::size_t i = 0; i < _count; ++i)
            bigger[i] = std::move(at(i));
        _buffer = std::move(bigger);
        _head = 0;
    }
    std::vector<E> _buffer;
    std::size_t _head = 0;
    std::size_t _count = 0;
};

}  // namespace quorin
