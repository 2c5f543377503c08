#pragma once
// Records to bytes and text and back, in the binary object-graph format of [MS-NRBF] as the .NET
// BinaryFormatter writes it: a record written here reads in .NET, and a record .NET wrote for a
// class of the same name and fields reads here. Used for the stored player records.
//
// The reader is the safe form of a general object-graph reader: it builds only the record classes
// reachable from the requested one (plus List<string>), never anything a stream names, and rejects
// any other class, truncation, lengths past the end, cycles and absurd sizes with SerializeError.
// Members missing from a stream keep their defaults; members the class lacks are skipped.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "data/serialization/DataError.h"
#include "data/serialization/Serializable.h"
#include "platform/Codec.h"

namespace torqly {

using Bytes = platform::Bytes;

class SerializeUtil {
public:
    // Every byte of the scrambled form is exclusive-or'd with this; reading undoes it.
    static constexpr std::uint8_t MASK = 0xA5;
    // Larger inputs are refused before any parsing.
    static constexpr std::size_t MAX_GRAPH_BYTES = std::size_t{8} << 20;

    static Bytes SerializeToBinary(const Serializable& obj, bool isEncryp);
    // Base64 (standard alphabet, padded) of SerializeToBinary.
    static std::string SerializeToString(const Serializable& obj, bool isEncryp);

    // Reads a graph whose root is a T. std::nullopt when the graph has no root object (root id 0).
    // Throws InvalidCastError for a root of another class, SerializeError for anything unreadable.
    // The input is not changed (the scramble is undone on a copy).
    template <class T>
    static std::optional<T> Deserialize(std::span<const std::uint8_t> data, bool isDecryp) {
        T record;
        if (!DeserializeInto(data, isDecryp, record)) return std::nullopt;
        return record;
    }
    // Base64-decodes first; text that is not Base64 raises SerializeError.
    template <class T>
    static std::optional<T> Deserialize(std::string_view data, bool isDecryp) {
        T record;
        if (!DeserializeInto(data, isDecryp, record)) return std::nullopt;
        return record;
    }

    // The untyped forms: fill `out` (whose class the root must have). False for a graph without root.
    static bool DeserializeInto(std::span<const std::uint8_t> data, bool isDecryp, Serializable& out);
    static bool DeserializeInto(std::string_view base64, bool isDecryp, Serializable& out);

    // Exclusive-or with MASK in place; applying it twice restores the bytes.
    static void Scramble(std::span<std::uint8_t> bytes);

    // True when both objects are of one class and every stored field is equal.
    static bool StoredEquals(const Serializable& a, const Serializable& b);
};

}  // namespace torqly
