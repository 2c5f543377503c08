#pragma once
// Makes every serializable record deep-copyable with quorin::PrototypeDeep: the copy is written
// with the binary object-graph serializer (no scramble) and read back, so it shares nothing.
// Include this header wherever a record is copied with PrototypeDeep::DeepCln.

#include <concepts>
#include <memory>
#include <span>
#include <vector>

#include "data/serialization/SerializeUtil.h"
#include "framework/util/PrototypeDeep.h"

template <class T>
requires std::derived_from<T, torqly::Serializable> && std::default_initializable<T>
struct quorin::ObjectGraphSerializer<T> {
    static void Write(const T& value, std::vector<std::uint8_t>& buffer) {
        buffer = torqly::SerializeUtil::SerializeToBinary(value, false);
    }
    static std::unique_ptr<T> Read(std::span<const std::uint8_t> buffer) {
        auto copy = std::make_unique<T>();
        return torqly::SerializeUtil::DeserializeInto(buffer, false, *copy) ? std::move(copy) : nullptr;
    }
};
