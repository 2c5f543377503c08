#pragma once
// Records to bytes and text and back, in the binary object-graph format of [MS-NRBF] as the .NET
// BinaryFormatter writes it: a record written here reads in .NET, and a record .NET wrote for a
// class of the same name and fields reads here. Used for the stored player records, and in its
// List<T> form for the table config files.
//
// The reader is the safe form of a general object-graph reader: it builds only the record classes
// reachable from the requested one (plus List<string>, and the root List<T> when a list is asked
// for), never anything a stream names, and rejects any other class, truncation, lengths past the
// end, cycles and absurd sizes with SerializeError. Members missing from a stream keep their
// defaults; members the class lacks are skipped.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
    // The same results into the caller's buffer (replaced; its capacity is reused), so a repeated save
    // allocates nothing once the buffers are warm. On a throw `out` holds no usable result.
    static void SerializeToBinary(const Serializable& obj, bool isEncryp, Bytes& out);
    static void SerializeToString(const Serializable& obj, bool isEncryp, std::string& out);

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
    // As DeserializeInto of unscrambled bytes, refusing (SerializeError) any byte after the graph's end.
    static bool DeserializeWhole(std::span<const std::uint8_t> data, Serializable& out);

    // A root List<T> of the records, as .NET writes a List of a serializable class.
    template <class T>
    static Bytes SerializeListToBinary(const std::vector<T>& list, bool isEncryp) {
        std::vector<const Serializable*> items;
        items.reserve(list.size());
        for (const T& record : list)
            items.push_back(&record);
        return SerializeListToBinary(T::StaticClass(), items, isEncryp);
    }
    // Every item must be of class `item`; a null item raises SerializeError (the reader refuses them).
    static Bytes SerializeListToBinary(const RecordClass& item, std::span<const Serializable* const> items,
                                       bool isEncryp);

    // Reads a graph whose root is a List<T>. std::nullopt when the graph has no root object. Throws
    // InvalidCastError for a root of another class (a single T too), SerializeError for anything
    // unreadable, a list with null items included. The input is not changed.
    template <class T>
    static std::optional<std::vector<T>> DeserializeList(std::span<const std::uint8_t> data, bool isDecryp) {
        std::vector<T> list;
        // Each reference is used only until the next item is added.
        if (!DeserializeListInto(data, isDecryp, T::StaticClass(),
                                 [&]() -> Serializable& { return list.emplace_back(); }))
            return std::nullopt;
        return list;
    }
    // The untyped form: add() gives the object (of class `item`) each list item is read into, in order.
    static bool DeserializeListInto(std::span<const std::uint8_t> data, bool isDecryp,
                                    const RecordClass& item, const std::function<Serializable&()>& add);

    // Exclusive-or with MASK in place; applying it twice restores the bytes.
    static void Scramble(std::span<std::uint8_t> bytes);

    // True when both objects are of one class and every stored field is equal.
    static bool StoredEquals(const Serializable& a, const Serializable& b);
};

}  // namespace torqly
