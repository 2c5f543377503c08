/*
 * Tests PrototypeDeep, which copies an object by writing it to bytes and reading a new one back.
 * The test supplies the byte codec for Record and plugs it in by specializing
 * quorin::ObjectGraphSerializer. The cases check that a copy shares nothing with its source, that
 * asking for an unrelated class gives null, and that an exception thrown while writing reaches the
 * caller.
 */
#include "framework/util/PrototypeDeep.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A small graph: a named node with numbers and an optional child, copied through a byte codec.
struct Record : quorin::IDeepCln<Record> {
    Record() = default;
    // The declared destructor suppresses the implicit moves, and the unique_ptr child rules out
    // copying, so Sample() could not return a Record by value without these.
    Record(Record&&) = default;
    Record& operator=(Record&&) = default;
    virtual ~Record() = default;
    std::string name;
    std::vector<int> values;
    std::unique_ptr<Record> child;
};
struct Plain {
    int x = 0;
};

// A record is stored as name length, name bytes, value count, values, a child flag and then the
// child in the same form. The sample's top record takes 4 + 3 + 4 + 12 + 1 = 24 bytes and its
// child 4 + 5 + 4 + 4 + 1 = 18, so 42 in all.
struct Codec {
    static void Write(const Record& r, std::vector<std::uint8_t>& out) {
        // A chosen name makes writing fail on demand, before this record has put anything into the
        // buffer.
        if (r.name == "unwritable") throw std::runtime_error("class not marked serializable");
        Put(out, static_cast<std::uint32_t>(r.name.size()));
        out.insert(out.end(), r.name.begin(), r.name.end());
        Put(out, static_cast<std::uint32_t>(r.values.size()));
        for (int v : r.values)
            Put(out, static_cast<std::uint32_t>(v));
        out.push_back(r.child ? 1 : 0);
        if (r.child) Write(*r.child, out);
    }
    // The span is taken by reference and shrinks with every field read, so the recursive call for
    // a child starts exactly where its parent stopped. Fields must be read in the order Write
    // stored them.
    static std::unique_ptr<Record> Read(std::span<const std::uint8_t>& in) {
        auto r = std::make_unique<Record>();
        std::uint32_t n = Get(in);
        r->name.assign(reinterpret_cast<const char*>(in.data()), n);
        in = in.subspan(n);
        for (std::uint32_t count = Get(in); count > 0; --count)
            r->values.push_back(static_cast<int>(Get(in)));
        bool hasChild = in[0] != 0;
        in = in.subspan(1);
        if (hasChild) r->child = Read(in);
        return r;
    }
    static void Put(std::vector<std::uint8_t>& out, std::uint32_t v) {
        std::uint8_t bytes[4];
        // The bytes keep the machine's own order. That is enough here because Get reads them back
        // in the same process.
        std::memcpy(bytes, &v, 4);
        out.insert(out.end(), bytes, bytes + 4);
    }
    static std::uint32_t Get(std::span<const std::uint8_t>& in) {
        if (in.size() < 4) throw std::runtime_error("truncated graph");
        std::uint32_t v;
        std::memcpy(&v, in.data(), 4);
        in = in.subspan(4);
        return v;
    }
};

}  // namespace

namespace quorin {
// Specializing the template is what makes Record satisfy GraphSerializable. It has to come before
// the static_asserts and the first copy, which would otherwise use the primary template.
template <>
struct ObjectGraphSerializer<Record> {
    static inline int reads = 0;
    static void Write(const Record& value, std::vector<std::uint8_t>& buffer) { Codec::Write(value, buffer); }
    static std::unique_ptr<Record> Read(std::span<const std::uint8_t> buffer) {
        // Counted before the empty check, so every attempt to read shows up.
        ++reads;
        if (buffer.empty()) return nullptr;
        return Codec::Read(buffer);
    }
};
}  // namespace quorin

namespace {

using quorin::PrototypeDeep;

static_assert(quorin::GraphSerializable<Record>);
static_assert(!quorin::GraphSerializable<Plain>);

Record Sample() {
    Record r;
    r.name = "top";
    r.values = {1, 2, 3};
    r.child = std::make_unique<Record>();
    r.child->name = "inner";
    r.child->values = {9};
    return r;
}

TEST(PrototypeDeepTest, CopiesTheWholeGraphIndependently) {
    Record original = Sample();
    std::unique_ptr<Record> copy = PrototypeDeep::DeepCln<Record>(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "top");
    EXPECT_EQ(copy->values, (std::vector<int>{1, 2, 3}));
    ASSERT_NE(copy->child, nullptr);
    EXPECT_NE(copy->child.get(), original.child.get());
    EXPECT_EQ(copy->child->name, "inner");

    // Changing the copy at both levels and finding the original intact shows that neither the
    // vectors nor the child are shared.
    copy->child->values.push_back(10);
    copy->values.clear();
    EXPECT_EQ(original.child->values, (std::vector<int>{9}));
    EXPECT_EQ(original.values.size(), 3u);

    // Cln is the second way in, for types that derive from IDeepCln.
    std::unique_ptr<Record> viaMarker = PrototypeDeep::Cln<Record>(original);
    ASSERT_NE(viaMarker, nullptr);
    EXPECT_EQ(viaMarker->child->values, (std::vector<int>{9}));
}

struct Unrelated {
    virtual ~Unrelated() = default;
};

TEST(PrototypeDeepTest, ACopyThatIsNotTheAskedClassIsAbsent) {
    // The source is serializable, but a Record is not an Unrelated, so the result is null and not
    // an error. The same holds for Plain, which has no virtual functions.
    EXPECT_EQ(PrototypeDeep::DeepCln<Unrelated>(Sample()), nullptr);
    EXPECT_EQ(PrototypeDeep::DeepCln<Plain>(Sample()), nullptr);
}

TEST(PrototypeDeepTest, SerializerFailuresPropagate) {
    Record r;
    r.name = "unwritable";
    // The counter is static and other tests in the process add to it, so the check compares with a
    // starting value and not with 0.
    int readsBefore = quorin::ObjectGraphSerializer<Record>::reads;
    EXPECT_THROW(PrototypeDeep::DeepCln<Record>(r), std::runtime_error);
    EXPECT_EQ(quorin::ObjectGraphSerializer<Record>::reads,
              readsBefore);  // nothing read after a failed write
}

}  // namespace
