// Reads [MS-NRBF] streams in two steps: parse every record into a table of plain values
// (NrbfParser), then build the requested record (or list of records) from the root, checking each
// field's class and type. Only the record classes reachable from the requested one, List<string>
// and a root List of the requested class are accepted.

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "data/serialization/DataError.h"
#include "data/serialization/Nrbf.h"
#include "data/serialization/NrbfParser.h"

namespace torqly::nrbf {
namespace {

// Depth counts from 0 for a single root, so a record at depth 64 is still built and one at 65 is
// refused. Fill calls itself once per level, which makes this the bound on its stack use.
constexpr int MAX_BUILD_DEPTH = 64;  // nested records while building
// Bytes of text and records built from one stream. A stream may refer to one object many times,
// so what it builds can be far larger than the stream itself; past this it is refused.
constexpr std::size_t MAX_BUILT_BYTES = std::size_t{64} << 20;
// Without a flat charge, records holding no text would add nothing to the total. At 64 bytes each,
// 1,048,576 such records reach the limit exactly and the next one throws.
constexpr std::size_t RECORD_COST = 64;  // charged for each record built

// Builds typed records from the parsed table.
class Builder {
public:
    // Keeps a reference, so the parsed graph must outlive the builder.
    explicit Builder(const ParsedGraph& parsed) : _parsed(parsed) {}

    // Reads object id into out, going down into nested records through SetField. If a field
    // throws, those set before it keep their new values, so out is then partly filled.
    void Fill(std::int32_t id, Serializable& out, int depth) {
        if (depth > MAX_BUILD_DEPTH) throw SerializeError("records nested too deeply");
        // The path holds just the records still being filled, not those already finished. Two
        // fields may therefore refer to the same record, which is built twice, while 1 -> 2 -> 1
        // is refused.
        if (std::find(_path.begin(), _path.end(), id) != _path.end())
            throw SerializeError("cycle in object graph");
        const Object& obj = Get(id);
        // metaId means something for Class objects alone, so the kind is tested before the
        // metadata is looked up.
        const ClassMeta* meta = obj.kind == Object::Class ? &_parsed.metas.at(obj.metaId) : nullptr;
        const RecordClass& want = out.Class();
        // Classes are compared by address, so each class needs a single RecordClass instance. The
        // kind is compared too, because a RecordList also stores a record class, that of its
        // items.
        if (!meta || meta->kind != ClassMeta::Record || meta->record != &want) {
            // The order of the tests matters: meta is null for anything but a Class object, so the
            // kind is ruled out before meta is read.
            std::string got = obj.kind == Object::String        ? "a string"
                              : obj.kind != Object::Class       ? "an array"
                              : meta->kind == ClassMeta::Record ? std::string(meta->record->Name())
                                                                : "a list";
            throw InvalidCastError("object " + std::to_string(id) + " is " + got + ", not " +
                                   std::string(want.Name()));
        }
        // Charged on every build, so a record reached through five references costs five times.
        Charge(RECORD_COST);
        _path.push_back(id);
        // Driven by the declared fields, not by the order in the stream: members may come in any
        // order.
        for (const FieldInfo& f : want.Fields()) {
            // names and members run in parallel, even when the names come from another object's
            // metadata: a field found at names[1] has its value in members[1].
            auto at = std::find(meta->names.begin(), meta->names.end(), f.name);
            if (at == meta->names.end()) continue;  // not in the stream: keep the default
            const Value& v = obj.members[static_cast<std::size_t>(at - meta->names.begin())];
            SetField(f, v, out, depth);
        }
        _path.pop_back();
    }

    // The root List<item>: add() gives the object each item is read into, in order.
    void FillList(std::int32_t id, const RecordClass& item, const std::function<Serializable&()>& add) {
        const Object& list = Get(id);
        const ClassMeta* meta = list.kind == Object::Class ? &_parsed.metas.at(list.metaId) : nullptr;
        // The item class must match as well, so a list of some other known record is refused here
        // before add() is called.
        if (!meta || meta->kind != ClassMeta::RecordList || meta->record != &item) {
            std::string got = list.kind == Object::String       ? "a string"
                              : list.kind != Object::Class      ? "an array"
                              : meta->kind == ClassMeta::Record ? std::string(meta->record->Name())
                                                                : "another list";
            throw InvalidCastError("the root is " + got + ", not a List<" + std::string(item.Name()) + ">");
        }
        const std::string who = "the root list";
        // ListItems checks the whole list before it returns, so a malformed one throws before the
        // first add().
        for (const Value& v : ListItems(list, who)) {
            if (v.kind != Value::Ref) Fail(who, "a list of records");
            // add() runs before Fill checks the item, so an item that fails has already been
            // added. Depth starts at 1 because the list itself takes level 0.
            Fill(static_cast<std::int32_t>(v.number), add(), 1);
        }
    }

private:
    // The total grows over the builder's whole life and is not given back when a record is
    // finished.
    void Charge(std::size_t bytes) {
        _built += bytes;
        if (_built > MAX_BUILT_BYTES) throw SerializeError("object graph expands too far");
    }

    // The reference points into the parsed table, which does not change during the build, so it
    // stays valid across nested calls.
    const Object& Get(std::int32_t id) const {
        auto it = _parsed.objects.find(id);
        if (it == _parsed.objects.end())
            throw SerializeError("reference to missing object " + std::to_string(id));
        return it->second;
    }

    [[noreturn]] static void Fail(const std::string& who, const char* want) {
        throw SerializeError(who + " is not " + want);
    }
    static std::string Who(const FieldInfo& f) { return "field '" + std::string(f.name) + "'"; }
    [[noreturn]] static void Mismatch(const FieldInfo& f, const char* want) { Fail(Who(f), want); }

    // Value keeps no integer width, so the target field sets the range: 3000000000 fits an Int64
    // field but throws for an Int32 one. A Bool value is not taken as an integer.
    static std::int64_t Integer(const FieldInfo& f, const Value& v, std::int64_t lo, std::int64_t hi) {
        if (v.kind != Value::Int || v.number < lo || v.number > hi) Mismatch(f, "an integer in range");
        return v.number;
    }

    const std::string& StringAt(const FieldInfo& f, const Value& v) {
        if (v.kind != Value::Ref) Mismatch(f, "a string");
        const Object& s = Get(static_cast<std::int32_t>(v.number));
        if (s.kind != Object::String) Mismatch(f, "a string");
        // Charged before the caller makes its copy, and again for each reference to the same
        // string.
        Charge(s.text.size());
        return s.text;
    }

    // The first _size items of a List (_items, _size, _version), all present: a list with null
    // items is refused rather than guessed at.
    std::vector<Value> ListItems(const Object& list, const std::string& who) const {
        // Callers must already know that list is a Class object, since metaId is used unchecked.
        const ClassMeta& meta = _parsed.metas.at(list.metaId);
        const Value* items = nullptr;
        const Value* size = nullptr;
        for (std::size_t i = 0; i < meta.names.size(); ++i) {
            if (meta.names[i] == "_items") items = &list.members[i];
            if (meta.names[i] == "_size") size = &list.members[i];
        }
        if (!items || !size || size->kind != Value::Int) Fail(who, "a well-formed list");
        std::int64_t count = size->number;
        // A null _items is accepted as an empty list, provided _size is 0 too.
        if (items->kind == Value::Null) {
            if (count != 0) Fail(who, "a well-formed list");
            return {};
        }
        if (items->kind != Value::Ref) Fail(who, "a well-formed list");
        const Object& array = Get(static_cast<std::int32_t>(items->number));
        // length counts the null slots as well, so it may exceed _size: three strings in an array
        // of length 4 are normal.
        if (array.kind != Object::Array || count < 0 || count > array.length) Fail(who, "a well-formed list");
        // The first `count` items must all be there: each one took stream bytes, so this bounds the size.
        std::size_t present = 0;
        // Counts the unbroken run of items from index 0. Items at indexes 0, 1 and 3 give present
        // = 2, so a _size of 2 passes and a _size of 3 is refused.
        while (present < array.items.size() &&
               array.items[present].first == static_cast<std::int32_t>(present))
            ++present;
        if (present < static_cast<std::size_t>(count)) Fail(who, "a list without null items");
        std::vector<Value> out;
        out.reserve(static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
            out.push_back(array.items[i].second);
        return out;
    }

    // The caller must have checked that v is a Ref, because its number is used as an object id
    // straight away.
    std::vector<std::string> ListAt(const FieldInfo& f, const Value& v) {
        const Object& list = Get(static_cast<std::int32_t>(v.number));
        if (list.kind != Object::Class || _parsed.metas.at(list.metaId).kind != ClassMeta::StringList)
            Mismatch(f, "a List<string>");
        std::vector<std::string> out;
        for (const Value& item : ListItems(list, Who(f)))
            out.push_back(StringAt(f, item));
        return out;
    }

    // Null clears the optional kinds (Text, TextList, Record) and is a mismatch for the bool and
    // integer kinds.
    void SetField(const FieldInfo& f, const Value& v, Serializable& out, int depth) {
        switch (f.type) {
            case FieldType::Bool:
                if (v.kind != Value::Bool) Mismatch(f, "a bool");
                f.Ref<bool>(out) = v.number != 0;
                break;
            case FieldType::Int32:
                // Integer has already checked the range, so the cast loses nothing.
                f.Ref<std::int32_t>(out) =
                    static_cast<std::int32_t>(Integer(f, v, std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max()));
                break;
            case FieldType::Int64:
                f.Ref<std::int64_t>(out) = Integer(f, v, std::numeric_limits<std::int64_t>::min(),
                                                   std::numeric_limits<std::int64_t>::max());
                break;
            case FieldType::Text:
                // An explicit null overwrites the field, unlike a field absent from the stream,
                // which keeps its default.
                if (v.kind == Value::Null)
                    f.Ref<Text>(out).reset();
                else
                    f.Ref<Text>(out) = StringAt(f, v);
                break;
            case FieldType::TextList:
                if (v.kind == Value::Null) {
                    f.Ref<TextList>(out).reset();
                } else {
                    if (v.kind != Value::Ref) Mismatch(f, "a List<string>");
                    f.Ref<TextList>(out) = ListAt(f, v);
                }
                break;
            case FieldType::Record:
                if (v.kind == Value::Null) {
                    f.resetRecord(out);
                } else {
                    if (v.kind != Value::Ref) Mismatch(f, "a record");
                    // emplaceRecord replaces any earlier nested record with a fresh one, so nested
                    // fields absent from the stream start from that class's defaults.
                    Fill(static_cast<std::int32_t>(v.number), f.emplaceRecord(out), depth + 1);
                }
                break;
        }
    }

    const ParsedGraph& _parsed;
    std::vector<std::int32_t> _path;  // records being filled, to catch cycles
    std::size_t _built = 0;           // bytes charged so far
};

// Gathers rc and the classes of its nested record fields, depth first. A class reached by two
// routes is listed once.
void CollectClasses(const RecordClass& rc, std::vector<const RecordClass*>& out) {
    if (std::find(out.begin(), out.end(), &rc) != out.end()) return;
    out.push_back(&rc);
    for (const FieldInfo& f : rc.Fields())
        if (f.type == FieldType::Record) CollectClasses(*f.recordClass, out);
}

}  // namespace

bool ReadGraph(std::span<const std::uint8_t> data, Serializable& out, std::size_t* trailing) {
    std::vector<const RecordClass*> known;
    CollectClasses(out.Class(), known);
    const ParsedGraph parsed = ParseGraph(data, std::move(known));
    if (trailing) *trailing = parsed.trailing;
    if (parsed.rootId == 0) return false;
    Builder(parsed).Fill(parsed.rootId, out, 0);
    return true;
}

// Passing &item to the parser is what admits a List of that class. With no root it returns false
// and add() is not called.
bool ReadListGraph(std::span<const std::uint8_t> data, const RecordClass& item,
                   const std::function<Serializable&()>& add) {
    std::vector<const RecordClass*> known;
    CollectClasses(item, known);
    const ParsedGraph parsed = ParseGraph(data, std::move(known), &item);
    if (parsed.rootId == 0) return false;
    Builder(parsed).FillList(parsed.rootId, item, add);
    return true;
}

}  // namespace torqly::nrbf
