#pragma once
// Deep copies by serialization: a value is written as an object graph into a memory buffer and a
// new graph is read back from it, so the copy shares nothing with the original.
//
// The framework owns no object-graph serializer; the layer that does (the data layer, with its
// binary object-graph format) plugs in by specialising ObjectGraphSerializer for the classes it can
// write, for example
//     template <class T> requires std::derived_from<T, Serializable>
//     struct quorin::ObjectGraphSerializer<T> {
//         static void Write(const T& value, std::vector<std::uint8_t>& buffer);
//         static std::unique_ptr<T> Read(std::span<const std::uint8_t> buffer);  // nullptr: no root
//     };
// Copying a class without a serializer does not compile (it is not marked serializable); the
// serializer's own failures (a stream it cannot read back) propagate to the caller.

#include <concepts>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

namespace quorin {

// Empty marker interfaces: a class deriving from IDeepCln<T> may be copied with Cln<T>.
template <class T = void>
class IDeepCln;
template <>
class IDeepCln<void> {
protected:
    IDeepCln() = default;
    ~IDeepCln() = default;
};
template <class T>
class IDeepCln : public IDeepCln<> {
protected:
    IDeepCln() = default;
    ~IDeepCln() = default;
};

// The customisation point described above; the primary template serializes nothing.
template <class T>
struct ObjectGraphSerializer {};

template <class T>
concept GraphSerializable = requires(const T& value, std::vector<std::uint8_t>& buffer,
                                     std::span<const std::uint8_t> bytes) {
    ObjectGraphSerializer<T>::Write(value, buffer);
    { ObjectGraphSerializer<T>::Read(bytes) } -> std::convertible_to<std::unique_ptr<T>>;
};

class PrototypeDeep {
public:
    // A deep copy of value as a T: nullptr when the copy is not a T (or the graph has no root).
    template <class T, class U>
    static std::unique_ptr<T> DeepCln(const U& value) {
        return AsOwned<T>(DoDeepCln(value));
    }
    // The same for values marked IDeepCln<T>.
    template <class T, class U>
    requires std::derived_from<U, IDeepCln<T>>
    static std::unique_ptr<T> Cln(const U& value) { return DeepCln<T>(value); }

private:
    template <class U>
    static std::unique_ptr<U> DoDeepCln(const U& value) {
        static_assert(GraphSerializable<U>,
                      "the class is not marked serializable (no ObjectGraphSerializer)");
        // The buffer is a local: it is released however the write or read ends.
        std::vector<std::uint8_t> buffer;
        ObjectGraphSerializer<U>::Write(value, buffer);
        return ObjectGraphSerializer<U>::Read(std::span<const std::uint8_t>(buffer.data(), buffer.size()));
    }

    template <class T, class U>
    static std::unique_ptr<T> AsOwned(std::unique_ptr<U> copy) {
        if constexpr (std::is_same_v<T, U>) {
            return copy;
        } else if constexpr (std::is_convertible_v<U*, T*>) {
            static_assert(std::has_virtual_destructor_v<T>, "T must own a U through a virtual destructor");
            return copy;
        } else if constexpr (std::is_polymorphic_v<U> && std::is_polymorphic_v<T>) {
            static_assert(std::has_virtual_destructor_v<T>,
                          "T must own the copy through a virtual destructor");
            T* cast = dynamic_cast<T*>(copy.get());
            if (!cast) return nullptr;
            std::unique_ptr<T> owned(cast);
            (void)copy.release();
            return owned;
        } else {
            return nullptr;
        }
    }
};

}  // namespace quorin
