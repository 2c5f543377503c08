// The root List<T> form of SerializeUtil: the form .NET gives a List of a serializable class.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/records/CountInfo.h"
#include "data/records/DeviceInfo.h"
#include "data/records/ResUpInfo.h"
#include "data/serialization/SerializeUtil.h"

using namespace torqly;

namespace {

// A small record whose bytes are easy to lay out by hand.
struct ItemRec : Serializable {
    static const RecordClass& StaticClass() {
        static const RecordClass rc("ItemRec", {TORQLY_FIELD(ItemRec, name), TORQLY_FIELD(ItemRec, hp)});
        return rc;
    }
    const RecordClass& Class() const override { return StaticClass(); }
    Text name;
    std::int32_t hp = 0;
    bool operator==(const ItemRec& o) const { return SerializeUtil::StoredEquals(*this, o); }
};

ItemRec Item(std::string name, std::int32_t hp) {
    ItemRec r;
    r.name = std::move(name);
    r.hp = hp;
    return r;
}

const std::string LIBRARY = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
const std::string ITEM_LIST = "System.Collections.Generic.List`1[[ItemRec, " + LIBRARY + "]]";

// Little-endian stream text, built by hand.
struct Stream {
    Bytes b;
    Stream& U8(std::initializer_list<std::uint8_t> v) {
        b.insert(b.end(), v);
        return *this;
    }
    Stream& I32(std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Stream& Lps(const std::string& s) {
        for (auto n = static_cast<std::uint32_t>(s.size());; n >>= 7) {
            b.push_back(static_cast<std::uint8_t>((n & 0x7f) | (n > 0x7f ? 0x80 : 0)));
            if (n <= 0x7f) break;
        }
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // Header with root 1, library 2, and the class record of List<ItemRec> whose array is object 3.
    Stream& ListHead(std::int32_t size) {
        U8({0x00}).I32(1).I32(-1).I32(1).I32(0);
        U8({0x0c}).I32(2).Lps(LIBRARY);
        U8({0x04}).I32(1).Lps(ITEM_LIST).I32(3).Lps("_items").Lps("_size").Lps("_version");
        U8({4, 0, 0}).Lps("ItemRec[]").I32(2).U8({8, 8});
        return U8({0x09}).I32(3).I32(size).I32(size);
    }
    // The items array: BinaryArray of class ItemRec in library 2.
    Stream& ArrayHead(std::int32_t capacity) {
        return U8({0x07}).I32(3).U8({0}).I32(1).I32(capacity).U8({4}).Lps("ItemRec").I32(2);
    }
    // Object `id`, the first ItemRec: full metadata.
    Stream& FirstItem(std::int32_t id, std::int32_t nameId, const std::string& name, std::int32_t hp) {
        U8({0x05}).I32(id).Lps("ItemRec").I32(2).Lps("name").Lps("hp").U8({1, 0, 8}).I32(2);
        return U8({0x06}).I32(nameId).Lps(name).I32(hp);
    }
};

Bytes ReadGolden(const std::string& name) {
    std::ifstream in(std::string(TORQLY_GOLDEN_DIR) + "/" + name + ".bin", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

CountInfo Count(std::int32_t launchTime, std::string date) {
    CountInfo c;
    c.launchTime = launchTime;
    c.date = std::move(date);
    return c;
}

}  // namespace

TEST(SerializeUtilListTest, ListBytesFollowTheFormat) {
    // Object ids in the order .NET's formatter meets them: list, library, array, both items, then
    // each item's strings as it is written; the second item points at the first one's metadata.
    Stream want;
    want.ListHead(2).ArrayHead(4);
    want.U8({0x09}).I32(4).U8({0x09}).I32(5).U8({0x0d, 2});  // two items, two unused slots
    want.FirstItem(4, 6, "sword", 3);
    want.U8({0x01}).I32(5).I32(4).U8({0x06}).I32(7).Lps("bow").I32(-2);
    want.U8({0x0b});
    std::vector<ItemRec> list = {Item("sword", 3), Item("bow", -2)};
    EXPECT_EQ(SerializeUtil::SerializeListToBinary(list, false), want.b);

    Stream empty;
    empty.ListHead(0).ArrayHead(0).U8({0x0b});
    EXPECT_EQ(SerializeUtil::SerializeListToBinary(std::vector<ItemRec>{}, false), empty.b);
}

TEST(SerializeUtilListTest, ReadsListsTheRuntimeWrote) {
    // tools/nrbfpeer writes these; without the peer's output the written form is checked by hand above.
    Bytes two = ReadGolden("CountInfoList_two");
    if (two.empty()) GTEST_SKIP() << "no golden list from the runtime peer";
    std::vector<CountInfo> want = {Count(1, "9/1/2024"), Count(2, "9/2/2024")};
    EXPECT_EQ(SerializeUtil::SerializeListToBinary(want, false), two);
    EXPECT_EQ(SerializeUtil::DeserializeList<CountInfo>(two, false), want);
}

TEST(SerializeUtilListTest, RoundTripsListsOfEverySize) {
    auto resUp = [](std::int64_t version, std::vector<std::string> floors) {
        ResUpInfo r;
        r.cfg.emplace();
        r.cfg->version = version;
        r.cfg->url_floor = std::move(floors);
        r.cfg->url_level.emplace();
        return r;
    };
    std::vector<std::vector<CountInfo>> counts = {{}, {Count(1, "a")}, {Count(1, "a"), Count(2, "")}, {}};
    for (int i = 0; i < 9; ++i)
        counts.back().push_back(Count(i, std::string(static_cast<std::size_t>(i) * 40, 'd')));  // capacity 16
    for (const auto& list : counts) {
        for (bool scramble : {false, true}) {
            SCOPED_TRACE(std::to_string(list.size()) + (scramble ? " scrambled" : ""));
            Bytes bytes = SerializeUtil::SerializeListToBinary(list, scramble);
            EXPECT_EQ(bytes, SerializeUtil::SerializeListToBinary(list, scramble));  // deterministic
            EXPECT_EQ(SerializeUtil::DeserializeList<CountInfo>(bytes, scramble), list);
        }
    }
    // Items with nested records and lists of their own: those follow both items in the stream.
    std::vector<ResUpInfo> nested = {resUp(1, {"x", "y"}), ResUpInfo{}, resUp(3, {})};
    auto back =
        SerializeUtil::DeserializeList<ResUpInfo>(SerializeUtil::SerializeListToBinary(nested, true), true);
    EXPECT_EQ(back, nested);
}

TEST(SerializeUtilListTest, RefusesWhatIsNotAListOfTheClass) {
    std::vector<CountInfo> counts = {Count(1, "a"), Count(2, "b")};
    Bytes list = SerializeUtil::SerializeListToBinary(counts, false);
    Bytes single = SerializeUtil::SerializeToBinary(counts[0], false);
    EXPECT_THROW(SerializeUtil::DeserializeList<CountInfo>(single, false), InvalidCastError);
    EXPECT_THROW(SerializeUtil::Deserialize<CountInfo>(list, false), InvalidCastError);
    EXPECT_THROW(SerializeUtil::DeserializeList<DeviceInfo>(list, false), InvalidCastError);
    EXPECT_THROW(SerializeUtil::DeserializeList<CountInfo>(list, true), SerializeError);  // not scrambled

    for (std::size_t n = 0; n < list.size(); ++n) {
        Bytes cut(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_THROW(SerializeUtil::DeserializeList<CountInfo>(cut, false), SerializeError) << n;
    }

    // Damage in a hand-built list of one item: each one breaks the list, not the item.
    auto oneItem = [](std::int32_t size, std::int32_t itemRef) {
        Stream s;
        s.ListHead(size).ArrayHead(4).U8({0x09}).I32(itemRef).U8({0x0d, 3});
        s.FirstItem(4, 5, "x", 1).U8({0x0b});
        return s.b;
    };
    ASSERT_EQ(SerializeUtil::DeserializeList<ItemRec>(oneItem(1, 4), false), std::vector{Item("x", 1)});
    // Items held in an object array instead of a typed one read the same.
    Stream objectArray;
    objectArray.ListHead(1).U8({0x10}).I32(3).I32(1).U8({0x09}).I32(4).FirstItem(4, 5, "x", 1).U8({0x0b});
    EXPECT_EQ(SerializeUtil::DeserializeList<ItemRec>(objectArray.b, false), std::vector{Item("x", 1)});
    struct Bad {
        const char* what;
        Bytes bytes;
    };
    Stream rootRecord;
    rootRecord.U8({0x00}).I32(4).I32(-1).I32(1).I32(0).U8({0x0c}).I32(2).Lps(LIBRARY);
    rootRecord.FirstItem(4, 5, "x", 1).U8({0x0b});
    const Bad bad[] = {
        {"a null item", oneItem(2, 4)},       {"size past capacity", oneItem(5, 4)},
        {"negative size", oneItem(-1, 4)},    {"item is the list", oneItem(1, 1)},
        {"item is the array", oneItem(1, 3)}, {"item is a string", oneItem(1, 5)},
        {"item is missing", oneItem(1, 9)},   {"a single record", rootRecord.b},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        EXPECT_THROW(SerializeUtil::DeserializeList<ItemRec>(b.bytes, false), SerializeError);
    }

    Bytes rootless = {0x00, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0, 0, 0, 0, 0, 0x0b};
    EXPECT_FALSE(SerializeUtil::DeserializeList<ItemRec>(rootless, false));

    // The writer makes nothing the reader would refuse.
    ItemRec item = Item("x", 1);
    CountInfo other;
    const Serializable* withNull[] = {&item, nullptr};
    const Serializable* mixed[] = {&item, &other};
    EXPECT_THROW(SerializeUtil::SerializeListToBinary(ItemRec::StaticClass(), withNull, false),
                 SerializeError);
    EXPECT_THROW(SerializeUtil::SerializeListToBinary(ItemRec::StaticClass(), mixed, false), SerializeError);
}

TEST(SerializeUtilListTest, ManyReferencesToOneBigObjectAreRefused) {
    // Every slot may point at one record; what that builds, not the stream's size, is what counts.
    const std::string big(512 * 1024, 'n');
    auto shared = [&](std::int32_t refs) {
        Stream s;
        s.ListHead(refs).ArrayHead(refs);
        for (std::int32_t i = 0; i < refs; ++i)
            s.U8({0x09}).I32(4);
        s.FirstItem(4, 5, big, 1).U8({0x0b});
        return s.b;
    };
    auto few = SerializeUtil::DeserializeList<ItemRec>(shared(8), false);
    ASSERT_TRUE(few);
    ASSERT_EQ(few->size(), 8u);
    EXPECT_EQ((*few)[7].name, big);
    try {
        SerializeUtil::DeserializeList<ItemRec>(shared(200), false);
        ADD_FAILURE() << "read 100 MB of text from a stream of half a megabyte";
    } catch (const SerializeError& e) {
        EXPECT_STREQ(e.what(), "object graph expands too far");
    }
}
