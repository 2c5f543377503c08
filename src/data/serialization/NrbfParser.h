#pragma once
// Internal to the graph reader: the first of its two steps, every record of a [MS-NRBF] stream
// parsed into a table of plain values. Bounded by the input: no count taken from the stream
// allocates before the bytes behind it are there.

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/serialization/Nrbf.h"

namespace torqly::nrbf {

struct Value {
    enum Kind : std::uint8_t { Null, Bool, Int, Ref, Other } kind = Null;
    std::int64_t number = 0;  // Bool: 0/1; Int: the integer; Ref: the object id
};

struct MemberType {
    std::uint8_t binaryType = BtObject;
    std::uint8_t primitive = 0;
};

struct ClassMeta {
    enum Kind : std::uint8_t { Record, StringList, RecordList } kind = Record;
    const RecordClass* record = nullptr;  // Record: its class; RecordList: the class of its items
    std::vector<std::string> names;
    std::vector<MemberType> types;
};

struct Object {
    enum Kind : std::uint8_t { Class, String, Array, Opaque } kind = Opaque;
    std::int32_t metaId = 0;     // Class: the object id whose record holds the metadata
    std::vector<Value> members;  // Class
    std::string text;            // String
    std::int32_t length = 0;     // Array
    std::vector<std::pair<std::int32_t, Value>> items;  // Array: the non-null items, by index
};

struct ParsedGraph {
    std::int32_t rootId = 0;  // 0: the stream holds no root
    std::unordered_map<std::int32_t, Object> objects;
    std::unordered_map<std::int32_t, ClassMeta> metas;
    std::size_t trailing = 0;  // bytes after the end of the graph
};

// SerializeError for anything that is not a well-formed graph of the known record classes, List<string>
// and, when listOf is given, List<listOf>.
ParsedGraph ParseGraph(std::span<const std::uint8_t> data, std::vector<const RecordClass*> known,
                       const RecordClass* listOf = nullptr);

}  // namespace torqly::nrbf
