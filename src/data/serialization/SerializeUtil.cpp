#include "data/serialization/SerializeUtil.h"

#include "core/ThreadKept.h"
#include "data/serialization/Nrbf.h"

namespace torqly {
namespace {

// A graph buffer past this size is given back after use instead of being kept for the next one.
constexpr std::size_t KEPT_GRAPH_BYTES = std::size_t{256} << 10;

void CheckGraphSize(std::size_t bytes) {
    if (bytes > SerializeUtil::MAX_GRAPH_BYTES)
        throw SerializeError("object graph too large: " + std::to_string(bytes) + " bytes");
}

}  // namespace

void SerializeUtil::SerializeToBinary(const Serializable& obj, bool isEncryp, Bytes& out) {
    nrbf::WriteGraph(obj, out);
    if (isEncryp) Scramble(out);
}

Bytes SerializeUtil::SerializeToBinary(const Serializable& obj, bool isEncryp) {
    Bytes bytes;
    SerializeToBinary(obj, isEncryp, bytes);
    return bytes;
}

void SerializeUtil::SerializeToString(const Serializable& obj, bool isEncryp, std::string& out) {
    // The bytes behind the text are kept per thread; a nested call (an accessor serialising another
    // record) gets its own.
    engine::ThreadKept<Bytes>::With([&](Bytes& bytes) {
        SerializeToBinary(obj, isEncryp, bytes);
        platform::Base64Encode(bytes.data(), bytes.size(), out);
        if (bytes.capacity() > KEPT_GRAPH_BYTES) Bytes().swap(bytes);
    });
}

std::string SerializeUtil::SerializeToString(const Serializable& obj, bool isEncryp) {
    std::string text;
    SerializeToString(obj, isEncryp, text);
    return text;
}

bool SerializeUtil::DeserializeInto(std::span<const std::uint8_t> data, bool isDecryp, Serializable& out) {
    CheckGraphSize(data.size());
    if (!isDecryp) return nrbf::ReadGraph(data, out);
    Bytes plain(data.begin(), data.end());
    Scramble(plain);
    return nrbf::ReadGraph(plain, out);
}

bool SerializeUtil::DeserializeWhole(std::span<const std::uint8_t> data, Serializable& out) {
    CheckGraphSize(data.size());
    std::size_t trailing = 0;
    bool found = nrbf::ReadGraph(data, out, &trailing);
    if (trailing > 0)
        throw SerializeError(std::to_string(trailing) + " bytes after the end of the object graph");
    return found;
}

Bytes SerializeUtil::SerializeListToBinary(const RecordClass& item,
                                           std::span<const Serializable* const> items, bool isEncryp) {
    Bytes bytes = nrbf::WriteListGraph(item, items);
    if (isEncryp) Scramble(bytes);
    return bytes;
}

bool SerializeUtil::DeserializeListInto(std::span<const std::uint8_t> data, bool isDecryp,
                                        const RecordClass& item, const std::function<Serializable&()>& add) {
    CheckGraphSize(data.size());
    if (!isDecryp) return nrbf::ReadListGraph(data, item, add);
    Bytes plain(data.begin(), data.end());
    Scramble(plain);
    return nrbf::ReadListGraph(plain, item, add);
}

bool SerializeUtil::DeserializeInto(std::string_view base64, bool isDecryp, Serializable& out) {
    // Estimates the decoded size from whole groups of four characters before decoding allocates
    // anything. Padding counts as data: 8 characters ending in "==" count as 6 bytes though they
    // hold 4.
    if (base64.size() / 4 * 3 > MAX_GRAPH_BYTES) throw SerializeError("object graph too large");
    std::optional<Bytes> bytes = platform::Base64Decode(base64);
    if (!bytes) throw SerializeError("not Base64 text");
    // The decoded buffer belongs to this call, so it is unmasked in place without a second copy.
    if (isDecryp) Scramble(*bytes);
    return nrbf::ReadGraph(*bytes, out);
}

void SerializeUtil::Scramble(std::span<std::uint8_t> bytes) {
    for (std::uint8_t& b : bytes)
        b ^= MASK;
}

bool SerializeUtil::StoredEquals(const Serializable& a, const Serializable& b) {
    const RecordClass& rc = a.Class();
    // Classes are compared by the address of their RecordClass, which lets one field table serve
    // both objects below.
    if (&rc != &b.Class()) return false;
    for (const FieldInfo& f : rc.Fields()) {
        bool same = true;
        switch (f.type) {
            case FieldType::Bool:
                same = f.Ref<bool>(a) == f.Ref<bool>(b);
                break;
            case FieldType::Int32:
                same = f.Ref<std::int32_t>(a) == f.Ref<std::int32_t>(b);
                break;
            case FieldType::Int64:
                same = f.Ref<std::int64_t>(a) == f.Ref<std::int64_t>(b);
                break;
            case FieldType::Text:
                same = f.Ref<Text>(a) == f.Ref<Text>(b);
                break;
            case FieldType::TextList:
                same = f.Ref<TextList>(a) == f.Ref<TextList>(b);
                break;
            case FieldType::Record: {
                const Serializable* x = f.getRecord(a);
                const Serializable* y = f.getRecord(b);
                // Two null records are equal and one null against an object is not; otherwise the
                // nested fields decide. The recursion needs records that do not refer back to
                // themselves.
                same = (!x && !y) || (x && y && StoredEquals(*x, *y));
                break;
            }
        }
        if (!same) return false;
    }
    return true;
}

}  // namespace torqly
