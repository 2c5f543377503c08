#include "data/serialization/NrbfParser.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/serialization/DataError.h"

namespace torqly::nrbf {
namespace {

constexpr int MAX_INLINE_DEPTH = 32;      // records nested inside member values
constexpr std::int32_t MAX_MEMBERS = 64;  // members of one class (ours have at most 11)

// Stream text shown in an error: short and printable.
std::string Shown(std::string_view s) {
    std::string out;
    for (char c : s.substr(0, 64))
        out.push_back(c >= 0x20 && c < 0x7f ? c : '?');
    if (s.size() > 64) out += "...";
    return out;
}

class Parser {
public:
    // Without listOf, known must hold at least one class, because Wanted names its first entry in
    // errors.
    Parser(std::span<const std::uint8_t> data, std::vector<const RecordClass*> known,
           const RecordClass* listOf)
        : _p(data.data()), _end(data.data() + data.size()), _known(std::move(known)), _listOf(listOf) {}

    std::int32_t rootId = 0;
    std::unordered_map<std::int32_t, Object> objects;
    std::unordered_map<std::int32_t, ClassMeta> metas;

    void Run() {
        if (U8() != SerializedStreamHeader) throw SerializeError("not an object graph: no stream header");
        // Kept for ReadClass, which reports a foreign root class as InvalidCastError instead of a
        // plain SerializeError.
        rootId = I32();
        I32();  // header id
        std::int32_t major = I32();
        std::int32_t minor = I32();
        if (major != 1 || minor != 0)
            throw SerializeError("unsupported format version " + std::to_string(major) + "." +
                                 std::to_string(minor));
        // Ends normally only at the end marker; running out of bytes before it throws from U8.
        // Bytes after the marker are not looked at.
        for (;;) {
            std::uint8_t type = U8();
            if (type == MessageEnd) return;
            if (type == BinaryLibrary) {
                ReadLibrary();
                continue;
            }
            if (type == MemberPrimitiveTyped || type == MemberReference || type == ObjectNull ||
                type == ObjectNullMultiple256 || type == ObjectNullMultiple)
                throw SerializeError("stray value record at top level");
            ReadRecord(type, 0);
        }
    }

    std::size_t Left() const { return static_cast<std::size_t>(_end - _p); }

private:
    [[noreturn]] static void Truncated() { throw SerializeError("stream ends early"); }

    void Need(std::size_t n) const {
        if (static_cast<std::size_t>(_end - _p) < n) Truncated();
    }
    std::uint8_t U8() {
        Need(1);
        return *_p++;
    }
    std::uint64_t Uint(int bytes) {
        Need(static_cast<std::size_t>(bytes));
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= std::uint64_t{_p[i]} << (8 * i);
        _p += bytes;
        return v;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Uint(4))); }
    void Skip(std::size_t n) {
        Need(n);
        _p += n;
    }

    // Text after a length stored seven bits per byte, low bits first, with the high bit set while
    // more bytes follow: AC 02 gives 44 + 2 * 128 = 300.
    std::string Lps() {
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            std::uint8_t b = U8();
            // The fifth byte may add just three bits, 28 + 3 = 31, and cannot ask for a sixth, so
            // the loop ends and the length fits a signed 32-bit integer.
            if (i == 4 && (b & 0xf8)) throw SerializeError("bad string length");
            length |= std::uint32_t{b & 0x7fu} << (7 * i);
            if (!(b & 0x80)) break;
        }
        // Tested before the string is built, so a false length cannot cause a huge allocation.
        if (length > Left()) throw SerializeError("string length runs past the end");
        std::string s(reinterpret_cast<const char*>(_p), length);
        _p += length;
        return s;
    }

    void ReadLibrary() {
        std::int32_t id = I32();
        std::string name = Lps();
        if (!_libraries.emplace(id, std::move(name)).second) throw SerializeError("library id used twice");
    }

    // Called once an object's members or items have been read, so inner objects enter the table
    // before their holder.
    void AddObject(std::int32_t id, Object obj) {
        if (id == 0) throw SerializeError("object id 0");
        if (!objects.emplace(id, std::move(obj)).second)
            throw SerializeError("object id " + std::to_string(id) + " used twice");
    }

    // Booleans, integers and nulls keep their meaning. Other types are stepped over, so that the
    // cursor lands on the next value, and come back as Value::Other.
    Value ReadPrimitive(std::uint8_t code) {
        Value v;
        v.kind = Value::Other;
        switch (code) {
            case PtBoolean:
                v.kind = Value::Bool;
                v.number = U8() != 0;
                break;
            case PtByte:
                v = Int(static_cast<std::int64_t>(Uint(1)));
                break;
            case PtSByte:
                // The cast to the narrow signed type extends the sign: byte FF becomes -1 here,
                // where PtByte gives 255.
                v = Int(static_cast<std::int8_t>(Uint(1)));
                break;
            case PtInt16:
                v = Int(static_cast<std::int16_t>(Uint(2)));
                break;
            case PtUInt16:
                v = Int(static_cast<std::int64_t>(Uint(2)));
                break;
            case PtInt32:
                v = Int(static_cast<std::int32_t>(Uint(4)));
                break;
            case PtUInt32:
                v = Int(static_cast<std::int64_t>(Uint(4)));
                break;
            case PtInt64:
                v = Int(static_cast<std::int64_t>(Uint(8)));
                break;
            case PtUInt64: {
                std::uint64_t u = Uint(8);
                // A value above the signed 64-bit maximum stays Value::Other instead of wrapping
                // to a negative.
                if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                    v = Int(static_cast<std::int64_t>(u));
                break;
            }
            case PtSingle:
                Skip(4);
                break;
            case PtDouble:
            case PtTimeSpan:
            case PtDateTime:
                Skip(8);
                break;
            case PtChar: {
                // One UTF-8 encoded character.
                std::uint8_t lead = U8();
                // The lead byte tells how many follow: E2 means two more. 80 to BF only continue a
                // character, so they cannot start one.
                int more = lead < 0x80 ? 0 : lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : -1;
                if (more < 0) throw SerializeError("bad character value");
                Skip(static_cast<std::size_t>(more));
                break;
            }
            case PtDecimal:
            case PtString:
                Lps();
                break;
            case PtNull:
                v.kind = Value::Null;
                break;
            default:
                throw SerializeError("unknown primitive type " + std::to_string(code));
        }
        return v;
    }
    static Value Int(std::int64_t n) { return Value{Value::Int, n}; }

    // A record that stands for a value: an object (registered, returned as a reference), a reference,
    // a null, or a typed primitive.
    Value ReadRecord(std::uint8_t type, int depth) {
        // Bounds the recursion and so the stack use: depth 32 is still read, 33 throws. Members,
        // array items and a library announcement each add one.
        if (depth > MAX_INLINE_DEPTH) throw SerializeError("records nested too deeply");
        switch (type) {
            case ClassWithId:
            case SystemClassWithMembers:
            case ClassWithMembers:
            case SystemClassWithMembersAndTypes:
            case ClassWithMembersAndTypes:
                return ReadClass(type, depth);
            case BinaryObjectString: {
                std::int32_t id = I32();
                Object obj;
                obj.kind = Object::String;
                obj.text = Lps();
                AddObject(id, std::move(obj));
                return Value{Value::Ref, id};
            }
            case ArraySingleString:
            case ArraySingleObject: {
                std::int32_t id = I32();
                std::int32_t length = I32();
                return ReadArrayItems(id, length, depth);
            }
            case BinaryArray:
                return ReadBinaryArray(depth);
            case ArraySinglePrimitive: {
                std::int32_t id = I32();
                std::int32_t length = I32();
                std::uint8_t code = U8();
                // Bytes per item, indexed by primitive type code; a 0 marks a code whose arrays
                // are refused.
                static constexpr std::uint8_t sizes[] = {0, 1, 1, 0, 0, 0, 8, 2, 4, 8,
                                                         1, 4, 8, 8, 2, 4, 8, 0, 0};
                std::size_t size = code < sizeof sizes ? sizes[code] : 0;
                if (length < 0 || size == 0) throw SerializeError("unsupported primitive array");
                if (static_cast<std::uint64_t>(length) * size > Left())
                    throw SerializeError("array runs past the end");
                Skip(static_cast<std::size_t>(length) * size);
                // The items are dropped, but the id is registered so that a second use of it is
                // still noticed.
                AddObject(id, Object{});
                return Value{Value::Ref, id};
            }
            case MemberPrimitiveTyped:
                return ReadPrimitive(U8());
            case MemberReference: {
                std::int32_t id = I32();
                if (id == 0) throw SerializeError("reference to object id 0");
                // The target may come later in the stream, so whether it exists is not checked
                // here.
                return Value{Value::Ref, id};
            }
            case ObjectNull:
                return Value{};
            case BinaryLibrary:
                // A library may be announced just before the object that needs it.
                ReadLibrary();
                // The depth grows here too, so a long chain of library records cannot recurse
                // without limit.
                return ReadRecord(U8(), depth + 1);
            default:
                throw SerializeError("unexpected record type " + std::to_string(type));
        }
    }

    // Stores index and value pairs and leaves nulls out, so memory follows the items read, not the
    // length the stream claims. With length 5, an item, a run of 3 nulls and another item give
    // entries at 0 and 4.
    Value ReadArrayItems(std::int32_t id, std::int32_t length, int depth) {
        if (length < 0) throw SerializeError("negative array length");
        Object obj;
        obj.kind = Object::Array;
        obj.length = length;
        std::int32_t index = 0;
        while (index < length) {
            std::uint8_t type = U8();
            std::int64_t nulls = 0;
            if (type == ObjectNull) {
                nulls = 1;
            } else if (type == ObjectNullMultiple256) {
                nulls = U8();
            } else if (type == ObjectNullMultiple) {
                nulls = I32();
            } else {
                Value v = ReadRecord(type, depth + 1);
                if (v.kind != Value::Null) obj.items.emplace_back(index, v);
                ++index;
                continue;
            }
            // A run must cover at least one place, or the index would stand still or move back,
            // and must not pass the end. After this test the cast below loses nothing.
            if (nulls < 1 || nulls > length - index)
                throw SerializeError("null run past the end of an array");
            index += static_cast<std::int32_t>(nulls);
        }
        AddObject(id, std::move(obj));
        return Value{Value::Ref, id};
    }

    Value ReadBinaryArray(int depth) {
        std::int32_t id = I32();
        std::uint8_t shape = U8();
        std::int32_t rank = I32();
        if (shape != 0 || rank != 1) throw SerializeError("unsupported array shape");
        std::int32_t length = I32();
        std::uint8_t itemType = U8();
        if (itemType == BtPrimitive || itemType == BtPrimitiveArray)
            throw SerializeError("unsupported array items");
        // The item type's name and library id are read just to get past them; the items carry
        // their own record types.
        if (itemType == BtSystemClass) Lps();
        if (itemType == BtClass) {
            Lps();
            I32();
        }
        return ReadArrayItems(id, length, depth);
    }

    const RecordClass* KnownRecord(std::string_view name) const {
        for (const RecordClass* rc : _known)
            if (rc->Name() == name) return rc;
        return nullptr;
    }

    // The middle of the name is not compared, so the core library's version and key do not matter.
    static bool IsStringList(std::string_view name) {
        constexpr std::string_view head = "System.Collections.Generic.List`1[[System.String,";
        return name.substr(0, head.size()) == head && name.size() >= head.size() + 2 &&
               name.substr(name.size() - 2) == "]]";
    }

    // List`1[[Name, Assembly-CSharp, ...]] for the class the caller asked a list of; any version.
    bool IsRecordList(std::string_view name) const {
        if (!_listOf) return false;
        const std::string head = "System.Collections.Generic.List`1[[" + std::string(_listOf->Name()) + ", " +
                                 std::string(RECORD_LIBRARY_NAME);
        // The two extra characters leave room for the closing brackets and keep the index below in
        // range.
        if (name.size() < head.size() + 2 || name.substr(0, head.size()) != head) return false;
        // Without this test a library whose name merely starts with "Assembly-CSharp" would match.
        char next = name[head.size()];
        return (next == ',' || next == ']') && name.substr(name.size() - 2) == "]]";
    }

    std::string Wanted() const {
        return _listOf ? "List<" + std::string(_listOf->Name()) + ">" : std::string(_known.front()->Name());
    }

    static std::string_view SimpleName(std::string_view library) {
        return library.substr(0, library.find(','));
    }

    // Reads one object of a class. ClassWithId borrows the description that an earlier object
    // carried; the other types bring their own, which is matched against the wanted classes and
    // filed under this object's id.
    Value ReadClass(std::uint8_t type, int depth) {
        std::int32_t id = I32();
        std::int32_t metaId = id;
        if (type == ClassWithId) {
            metaId = I32();
            if (!metas.count(metaId))
                throw SerializeError("class metadata " + std::to_string(metaId) + " not found");
        } else {
            ClassMeta meta;
            std::string name = Lps();
            std::int32_t count = I32();
            // Each name takes at least one byte, so a count above the bytes left must be false.
            // This runs before any memory is reserved.
            if (count < 0 || count > MAX_MEMBERS || static_cast<std::size_t>(count) > Left())
                throw SerializeError("bad member count");
            meta.names.reserve(static_cast<std::size_t>(count));
            for (std::int32_t i = 0; i < count; ++i)
                meta.names.push_back(Lps());
            meta.types.resize(static_cast<std::size_t>(count));
            bool typed = type == SystemClassWithMembersAndTypes || type == ClassWithMembersAndTypes;
            if (typed) {
                // The stream holds the type codes of all members first and their extra data after,
                // hence two loops.
                for (MemberType& t : meta.types) {
                    t.binaryType = U8();
                    if (t.binaryType > BtPrimitiveArray) throw SerializeError("unknown member type");
                }
                for (MemberType& t : meta.types) {
                    switch (t.binaryType) {
                        case BtPrimitive:
                        case BtPrimitiveArray:
                            t.primitive = U8();
                            if (t.binaryType == BtPrimitive &&
                                (t.primitive == PtString || t.primitive == PtNull))
                                throw SerializeError("bad primitive member type");
                            break;
                        case BtSystemClass:
                            Lps();
                            break;
                        case BtClass:
                            Lps();
                            I32();
                            break;
                        default:
                            break;
                    }
                }
            }
            bool system = type == SystemClassWithMembers || type == SystemClassWithMembersAndTypes;
            // System class records carry no library id, so the core library is taken for them.
            std::string_view library = "mscorlib";
            if (!system) {
                std::int32_t libraryId = I32();
                auto it = _libraries.find(libraryId);
                if (it == _libraries.end())
                    throw SerializeError("library " + std::to_string(libraryId) + " not found");
                library = it->second;
            }
            std::string_view simple = SimpleName(library);
            bool core = simple == "mscorlib" || simple == "System.Private.CoreLib";
            if (simple == RECORD_LIBRARY_NAME && (meta.record = KnownRecord(name))) {
                meta.kind = ClassMeta::Record;
            } else if (core && IsStringList(name)) {
                meta.kind = ClassMeta::StringList;
            } else if (core && IsRecordList(name)) {
                meta.kind = ClassMeta::RecordList;
                meta.record = _listOf;
            } else if (id == rootId) {
                throw InvalidCastError("the root is a '" + Shown(name) + "', not a " + Wanted());
            } else {
                throw SerializeError("class '" + Shown(name) + "' of '" + Shown(library) +
                                     "' is not a known record class");
            }
            // Filed before the members are read, so a nested object of the same class can already
            // refer to it.
            if (!metas.emplace(id, std::move(meta)).second)
                throw SerializeError("object id " + std::to_string(id) + " used twice");
        }
        // This reference survives nested calls that add descriptions, because unordered_map does
        // not move its elements when it grows.
        const ClassMeta& meta = metas.at(metaId);
        Object obj;
        obj.kind = Object::Class;
        obj.metaId = metaId;
        obj.members.reserve(meta.types.size());
        // Primitive members are bare values whose type comes from the description; the others
        // start with a record type byte.
        for (const MemberType& t : meta.types) {
            if (t.binaryType == BtPrimitive) {
                obj.members.push_back(ReadPrimitive(t.primitive));
            } else {
                obj.members.push_back(ReadRecord(U8(), depth + 1));
            }
        }
        AddObject(id, std::move(obj));
        return Value{Value::Ref, id};
    }

    const std::uint8_t* _p;
    const std::uint8_t* _end;
    std::vector<const RecordClass*> _known;
    const RecordClass* _listOf;
    std::unordered_map<std::int32_t, std::string> _libraries;
};

}  // namespace

ParsedGraph ParseGraph(std::span<const std::uint8_t> data, std::vector<const RecordClass*> known,
                       const RecordClass* listOf) {
    Parser parser(data, std::move(known), listOf);
    parser.Run();
    return {parser.rootId, std::move(parser.objects), std::move(parser.metas), parser.Left()};
}

}  // namespace torqly::nrbf
