#pragma once
// Internal to SerializeUtil: the [MS-NRBF] record codes and the graph writer and reader.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "data/serialization/Serializable.h"
#include "platform/Codec.h"

namespace torqly::nrbf {

enum RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum BinaryType : std::uint8_t {
    BtPrimitive = 0,
    BtString = 1,
    BtObject = 2,
    BtSystemClass = 3,
    BtClass = 4,
    BtObjectArray = 5,
    BtStringArray = 6,
    BtPrimitiveArray = 7,
};

enum PrimitiveType : std::uint8_t {
    PtBoolean = 1,
    PtByte = 2,
    PtChar = 3,
    PtDecimal = 5,
    PtDouble = 6,
    PtInt16 = 7,
    PtInt32 = 8,
    PtInt64 = 9,
    PtSByte = 10,
    PtSingle = 11,
    PtTimeSpan = 12,
    PtDateTime = 13,
    PtUInt16 = 14,
    PtUInt32 = 15,
    PtUInt64 = 16,
    PtNull = 17,
    PtString = 18,
};

// The library our record classes live in, and the core library's List<string>.
inline constexpr std::string_view RECORD_LIBRARY =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view RECORD_LIBRARY_NAME = "Assembly-CSharp";
inline constexpr std::string_view STRING_LIST_CLASS =
    "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";

platform::Bytes WriteGraph(const Serializable& root);
// A root List<item> of the records (none null, all of class item).
platform::Bytes WriteListGraph(const RecordClass& item, std::span<const Serializable* const> items);
// As above, into `out` (replaced; its capacity is reused). On a throw `out` holds a partial graph.
void WriteGraph(const Serializable& root, platform::Bytes& out);
void WriteListGraph(const RecordClass& item, std::span<const Serializable* const> items,
                    platform::Bytes& out);
// False when the graph has no root object; throws SerializeError / InvalidCastError. `trailing`, when
// given, gets the number of bytes after the end of the graph.
bool ReadGraph(std::span<const std::uint8_t> data, Serializable& out, std::size_t* trailing = nullptr);
// A root List<item>: add() gives the object each item is read into, in order. False when the graph
// has no root object; throws SerializeError / InvalidCastError.
bool ReadListGraph(std::span<const std::uint8_t> data, const RecordClass& item,
                   const std::function<Serializable&()>& add);

}  // namespace torqly::nrbf
