// Writes an object graph the way the .NET BinaryFormatter does for our record shapes, so the bytes
// are equal: object ids from one counter in the order the formatter meets objects, nested objects
// referenced from their parent and written after it in first-in first-out order, one BinaryLibrary
// before the first class of a library, full metadata for the first object of a class and
// ClassWithId for the next ones, List<string> with .NET's capacity and its shared empty array. A
// root List<T> of records is written as .NET writes it: its _items a BinaryArray of T referring to
// the records, which follow in order.
//
// A writer is kept per thread and reused (ThreadKept), so a graph written into a kept buffer allocates
// nothing once the tables have grown to the size of the graphs met. Every run starts from a clean
// state; a graph asked for while the kept writer is busy (an accessor that serialises another record)
// gets a writer of its own.

#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/ThreadKept.h"
#include "data/serialization/DataError.h"
#include "data/serialization/Nrbf.h"

namespace torqly::nrbf {
namespace {

using platform::Bytes;

// .NET's List<T>.Add grows the backing array 0, 4, 8, 16...
std::int32_t ListCapacity(std::size_t size) {
    // Five items give 8 and nine give 16. The largest capacity that fits an int32 is 2^30, so a
    // longer list throws.
    if (size == 0) return 0;
    std::size_t cap = 4;
    while (cap < size)
        cap *= 2;
    if (cap > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw SerializeError("list too long to serialize");
    return static_cast<std::int32_t>(cap);
}

// Tables past these sizes are given back after a run instead of being kept for the next one.
constexpr std::size_t KEPT_QUEUE_ITEMS = 4096;
constexpr std::size_t KEPT_CLASSES = 64;

class Writer {
public:
    void Run(const Serializable& root, Bytes& out) {
        Session session(*this, out);
        std::int32_t rootId = NewId();
        Header(rootId);
        _queue.push_back({Item::Record, &root, nullptr, rootId});
        Drain();
    }

    void RunList(const RecordClass& item, std::span<const Serializable* const> items, Bytes& out) {
        for (const Serializable* record : items) {
            if (!record) throw SerializeError("a list of records cannot hold a null item");
            if (&record->Class() != &item)
                throw SerializeError("a List<" + std::string(item.Name()) + "> cannot hold a " +
                                     std::string(record->Class().Name()));
        }
        Session session(*this, out);
        std::int32_t id = NewId();
        Header(id);
        // The library of the item array comes before the list's class record.
        EnsureLibrary();
        U8(SystemClassWithMembersAndTypes);
        I32(id);
        LpsOf({"System.Collections.Generic.List`1[[", item.Name(), ", ", RECORD_LIBRARY, "]]"});
        I32(3);
        Lps("_items");
        Lps("_size");
        Lps("_version");
        U8(BtClass);
        U8(BtPrimitive);
        U8(BtPrimitive);
        LpsOf({item.Name(), "[]"});
        I32(_libraryId);
        U8(PtInt32);
        U8(PtInt32);
        std::int32_t arrayId = NewId();
        U8(MemberReference);
        I32(arrayId);
        auto size = static_cast<std::int32_t>(items.size());
        I32(size);
        I32(size);  // _version: one step per Add

        std::int32_t capacity = ListCapacity(items.size());
        U8(BinaryArray);
        I32(arrayId);
        U8(0);  // single dimension, no offset
        I32(1);
        I32(capacity);
        U8(BtClass);
        Lps(item.Name());
        I32(_libraryId);
        for (const Serializable* record : items) {
            std::int32_t recordId = NewId();
            U8(MemberReference);
            I32(recordId);
            _queue.push_back({Item::Record, record, nullptr, recordId});
        }
        NullRun(capacity - size);
        Drain();
    }

private:
    // One run: a clean state over the caller's buffer, and oversized tables let go however it ends.
    class Session {
    public:
        Session(Writer& writer, Bytes& out) : _writer(writer) { _writer.Begin(out); }
        ~Session() { _writer.End(); }
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;

    private:
        Writer& _writer;
    };

    void Begin(Bytes& out) {
        out.clear();
        _out = &out;
        _nextId = 1;
        _libraryId = 0;
        _metadata.clear();
        _emptyArrayId.reset();
        _lastWasEmptyArray = false;
        _queue.clear();
        _head = 0;
    }

    void End() {
        _out = nullptr;
        if (_queue.capacity() > KEPT_QUEUE_ITEMS) std::vector<Item>().swap(_queue);
        if (_metadata.capacity() > KEPT_CLASSES) std::vector<ClassEntry>().swap(_metadata);
    }

    void Header(std::int32_t rootId) {
        U8(SerializedStreamHeader);
        I32(rootId);
        I32(-1);  // no headers
        I32(1);   // major version
        I32(0);   // minor version
    }

    void Drain() {
        // Items queued while one is written go to the back; copy the item, the vector may grow.
        while (_head < _queue.size()) {
            Item item = _queue[_head++];
            switch (item.kind) {
                case Item::Record:
                    WriteRecord(*item.record, item.id);
                    break;
                case Item::List:
                    WriteList(*item.list, item.id);
                    break;
                case Item::Array:
                    WriteArray(*item.list, item.id);
                    break;
            }
        }
        U8(MessageEnd);
    }

    // Record items use record; List and Array items both use list, the first for the List<string>
    // object and the second for its backing array. Neither pointer owns anything.
    struct Item {
        enum Kind { Record, List, Array } kind;
        const Serializable* record;
        const std::vector<std::string>* list;
        std::int32_t id;
    };

    std::int32_t NewId() {
        // A new id means another object was looked up since the shared empty array, so its next
        // look-up costs an id again.
        _lastWasEmptyArray = false;
        return _nextId++;
    }

    void U8(std::uint8_t v) { _out->push_back(v); }
    void I32(std::int32_t v) {
        auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            _out->push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    void I64(std::int64_t v) {
        auto u = static_cast<std::uint64_t>(v);
        for (int i = 0; i < 8; ++i)
            _out->push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    void Lps(std::string_view s) { LpsOf({s}); }
    // One length-prefixed string made of the parts, without joining them first.
    void LpsOf(std::initializer_list<std::string_view> parts) {
        std::size_t size = 0;
        for (std::string_view part : parts)
            size += part.size();
        if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            throw SerializeError("string too long to serialize");
        auto n = static_cast<std::uint32_t>(size);
        do {
            std::uint8_t b = n & 0x7f;
            n >>= 7;
            if (n) b |= 0x80;
            U8(b);
        } while (n);
        for (std::string_view part : parts)
            _out->insert(_out->end(), part.begin(), part.end());
    }

    void EnsureLibrary() {
        // Ids start at 1, so 0 can mean that the library is not written yet.
        if (_libraryId) return;
        _libraryId = NewId();
        U8(BinaryLibrary);
        I32(_libraryId);
        Lps(RECORD_LIBRARY);
    }

    // The first object of a class carries the metadata; later ones point at it.
    bool WriteMetadataRef(std::string_view className, std::int32_t id) {
        for (const ClassEntry& entry : _metadata) {
            if (entry.first != className) continue;
            U8(ClassWithId);
            I32(id);
            I32(entry.second);
            return true;
        }
        _metadata.emplace_back(className, id);
        return false;
    }

    void WriteRecord(const Serializable& obj, std::int32_t id) {
        const RecordClass& rc = obj.Class();
        // Libraries of the object and of its class-typed members come before its class record.
        EnsureLibrary();
        const std::vector<FieldInfo>& fields = rc.Fields();
        if (!WriteMetadataRef(rc.Name(), id)) {
            U8(ClassWithMembersAndTypes);
            I32(id);
            Lps(rc.Name());
            I32(static_cast<std::int32_t>(fields.size()));
            // The format wants three separate passes: all names, then all type bytes, then the
            // extra details of the types that have any. Merging the loops would interleave them.
            for (const FieldInfo& f : fields)
                Lps(f.name);
            for (const FieldInfo& f : fields) {
                switch (f.type) {
                    case FieldType::Bool:
                    case FieldType::Int32:
                    case FieldType::Int64:
                        U8(BtPrimitive);
                        break;
                    case FieldType::Text:
                        U8(BtString);
                        break;
                    case FieldType::TextList:
                        U8(BtSystemClass);
                        break;
                    case FieldType::Record:
                        U8(BtClass);
                        break;
                }
            }
            for (const FieldInfo& f : fields) {
                switch (f.type) {
                    case FieldType::Bool:
                        U8(PtBoolean);
                        break;
                    case FieldType::Int32:
                        U8(PtInt32);
                        break;
                    case FieldType::Int64:
                        U8(PtInt64);
                        break;
                    // A string type has no extra detail, so nothing is written for it.
                    case FieldType::Text:
                        break;
                    case FieldType::TextList:
                        Lps(STRING_LIST_CLASS);
                        break;
                    case FieldType::Record:
                        Lps(f.recordClass->Name());
                        I32(_libraryId);
                        break;
                }
            }
            // Closes the metadata with the library of the class itself.
            I32(_libraryId);
        }
        // Values follow in the order of the names, after full metadata and after ClassWithId
        // alike. Strings are written in place, while lists and nested records leave a reference.
        // In a first record with a string, a list and a nested record, these get ids 3, 4 and 5.
        for (const FieldInfo& f : fields) {
            switch (f.type) {
                case FieldType::Bool:
                    U8(f.Ref<bool>(obj) ? 1 : 0);
                    break;
                case FieldType::Int32:
                    I32(f.Ref<std::int32_t>(obj));
                    break;
                case FieldType::Int64:
                    I64(f.Ref<std::int64_t>(obj));
                    break;
                case FieldType::Text:
                    WriteString(f.Ref<Text>(obj));
                    break;
                case FieldType::TextList: {
                    const TextList& list = f.Ref<TextList>(obj);
                    if (!list) {
                        U8(ObjectNull);
                        break;
                    }
                    // The id is fixed now although the list is written later, so the fields that
                    // follow get higher ids.
                    std::int32_t listId = NewId();
                    U8(MemberReference);
                    I32(listId);
                    _queue.push_back({Item::List, nullptr, &*list, listId});
                    break;
                }
                case FieldType::Record: {
                    const Serializable* nested = f.getRecord(obj);
                    if (!nested) {
                        U8(ObjectNull);
                        break;
                    }
                    std::int32_t nestedId = NewId();
                    U8(MemberReference);
                    I32(nestedId);
                    _queue.push_back({Item::Record, nested, nullptr, nestedId});
                    break;
                }
            }
        }
    }

    void WriteString(const Text& text) {
        if (!text) {
            U8(ObjectNull);
            return;
        }
        // Each string is written in full with an id of its own, even when its text equals an
        // earlier one.
        U8(BinaryObjectString);
        I32(NewId());
        Lps(*text);
    }

    void WriteList(const std::vector<std::string>& list, std::int32_t id) {
        if (!WriteMetadataRef(STRING_LIST_CLASS, id)) {
            U8(SystemClassWithMembersAndTypes);
            I32(id);
            Lps(STRING_LIST_CLASS);
            I32(3);
            Lps("_items");
            Lps("_size");
            Lps("_version");
            // Unlike the class type of a record list's _items, a string array needs no extra
            // detail, so just the two integer codes follow the type bytes.
            U8(BtStringArray);
            U8(BtPrimitive);
            U8(BtPrimitive);
            U8(PtInt32);
            U8(PtInt32);
        }
        if (list.empty()) {
            // Every empty list shares one empty array. Like .NET's id generator, a repeated look-up
            // costs an id unless it is the very last object looked up.
            if (!_emptyArrayId) {
                _emptyArrayId = NewId();
                // The queued array points at this first empty list, and its capacity of 0 gives a
                // bare array header with no items.
                _queue.push_back({Item::Array, nullptr, &list, *_emptyArrayId});
            } else if (!_lastWasEmptyArray) {
                // Say lists 3, 4 and 5 are empty, filled and empty. List 3 creates array 6 and
                // list 4 takes array 7, which clears the flag. List 5 refers to 6 again and skips
                // id 8, so the first string gets 9.
                ++_nextId;
            }
            // Must come after the NewId call above, which clears the flag.
            _lastWasEmptyArray = true;
            U8(MemberReference);
            I32(*_emptyArrayId);
        } else {
            std::int32_t arrayId = NewId();
            U8(MemberReference);
            I32(arrayId);
            _queue.push_back({Item::Array, nullptr, &list, arrayId});
        }
        auto size = static_cast<std::int32_t>(list.size());
        I32(size);
        I32(size);  // _version: one step per Add
    }

    void WriteArray(const std::vector<std::string>& list, std::int32_t id) {
        std::int32_t capacity = ListCapacity(list.size());
        U8(ArraySingleString);
        I32(id);
        // The array is as long as the capacity, so the strings and the null run together must fill
        // it.
        I32(capacity);
        for (const std::string& s : list) {
            U8(BinaryObjectString);
            I32(NewId());
            Lps(s);
        }
        NullRun(capacity - static_cast<std::int32_t>(list.size()));
    }

    // The unused tail of a list's array.
    void NullRun(std::int32_t nulls) {
        // One null has its own record without a count, 2 to 255 use a one-byte count and more use
        // four bytes; zero writes nothing. A list of 300 strings has capacity 512 and leaves 212
        // nulls, while 600 leaves 424 and needs the longer form.
        if (nulls == 1) {
            U8(ObjectNull);
        } else if (nulls > 1 && nulls < 256) {
            U8(ObjectNullMultiple256);
            U8(static_cast<std::uint8_t>(nulls));
        } else if (nulls >= 256) {
            U8(ObjectNullMultiple);
            I32(nulls);
        }
    }

    using ClassEntry = std::pair<std::string_view, std::int32_t>;  // class name, its first object's id

    Bytes* _out = nullptr;
    std::int32_t _nextId = 1;
    std::int32_t _libraryId = 0;
    std::vector<ClassEntry> _metadata;  // a graph holds few classes: a flat table beats a tree
    std::optional<std::int32_t> _emptyArrayId;
    bool _lastWasEmptyArray = false;
    std::vector<Item> _queue;  // first in, first out: written from _head on
    std::size_t _head = 0;
};

}  // namespace

void WriteGraph(const Serializable& root, Bytes& out) {
    engine::ThreadKept<Writer>::With([&](Writer& writer) { writer.Run(root, out); });
}

void WriteListGraph(const RecordClass& item, std::span<const Serializable* const> items, Bytes& out) {
    engine::ThreadKept<Writer>::With([&](Writer& writer) { writer.RunList(item, items, out); });
}

Bytes WriteGraph(const Serializable& root) {
    Bytes out;
    WriteGraph(root, out);
    return out;
}

Bytes WriteListGraph(const RecordClass& item, std::span<const Serializable* const> items) {
    Bytes out;
    WriteListGraph(item, items, out);
    return out;
}

}  // namespace torqly::nrbf
