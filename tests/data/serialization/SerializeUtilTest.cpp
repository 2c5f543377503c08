#include "data/serialization/SerializeUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "data/records/CountInfo.h"
#include "data/records/DeviceInfo.h"
#include "data/records/ResUpInfo.h"
#include "data/records/SettingInfo.h"

using namespace torqly;

namespace {

// A file that can't be opened records a failure without stopping the test; the caller then goes on
// with empty bytes.
Bytes ReadGolden(const std::string& name) {
    std::ifstream in(std::string(TORQLY_GOLDEN_DIR) + "/" + name + ".bin", std::ios::binary);
    EXPECT_TRUE(in) << name;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives the optional list fields and the expected values one concrete vector type to assign from
// and compare with.
std::vector<std::string> Items(std::initializer_list<const char*> items) {
    return {items.begin(), items.end()};
}

// The int32 limits and -1 show up a wrong width or a lost sign, which small positive numbers would
// let through.
CountInfo FullCount() {
    CountInfo c;
    c.isGuideFinish = true;
    c.launchTime = 7;
    c.historyMaxScore = INT32_MAX;
    c.propHole = -1;
    c.propHammer = INT32_MIN;
    c.propBox = 3;
    c.gameEndlessTotal = 1000;
    c.gameEndlessCountToday = 12;
    c.reliveNumToday = 2;
    c.clearNumToday = 0;
    c.date = "9/1/2024";
    return c;
}

// idfa is set to an empty string while af_status is left alone, so a present but empty text is
// stored beside an untouched one. The non-ASCII media_source makes byte length and character count
// differ.
DeviceInfo MixedDevice() {
    DeviceInfo d;
    d.udid = "0f8fad5b-d9cb-469f-a165-70867728950e";
    d.user_id = INT64_MIN;
    d.idfa = "";
    d.is_organic = true;
    d.media_source = "Ünïcødé ✓ 日本語 😀";
    return d;
}

// Creates cfg before calling fill, so the callback can write to it at once; what fill leaves alone
// keeps its default.
ResUpInfo WithCfg(std::function<void(ResUpCfg&)> fill) {
    ResUpInfo r;
    r.cfg.emplace();
    fill(*r.cfg);
    return r;
}

// One record per shape the runtime's serializer was asked to write (tools/nrbfpeer/NrbfPeer.cs).
struct GoldenCase {
    const char* file;
    std::function<std::unique_ptr<Serializable>()> make;
};

// T is deduced from the argument, so the record moves to the heap with its full type before the
// pointer is narrowed to Serializable.
template <class T>
std::unique_ptr<Serializable> Box(T value) {
    return std::make_unique<T>(std::move(value));
}

// The file field is both the golden file's base name and the label in failure traces. The records
// come from factories, so a test gets a fresh one with every make() call.
const std::vector<GoldenCase>& GoldenCases() {
    static const std::vector<GoldenCase> cases = {
        {"CountInfo_new", [] { return Box(CountInfo{}); }},
        {"CountInfo_full", [] { return Box(FullCount()); }},
        {"DeviceInfo_mixed", [] { return Box(MixedDevice()); }},
        {"SettingInfo_mixed",
         [] {
             SettingInfo s;
             s.isMusicOff = true;
             s.isVibratorOff = true;
             return Box(s);
         }},
        {"ResUpInfo_nullcfg", [] { return Box(ResUpInfo{}); }},
        {"ResUpInfo_nolists", [] { return Box(WithCfg([](ResUpCfg& c) { c.version = 5; })); }},
        {"ResUpInfo_emptylists",
         [] {
             return Box(WithCfg([](ResUpCfg& c) {
                 c.version = 6;
                 c.url_floor.emplace();
                 c.url_level.emplace();
             }));
         }},
        {"ResUpInfo_lists",
         [] {
             // url_level has five items, one more than a first capacity of four, so its backing
             // array has to have grown; url_floor with one item leaves spare slots.
             return Box(WithCfg([](ResUpCfg& c) {
                 c.version = 20240901123LL;
                 c.min_app_version = 2;
                 c.url_floor = Items({"https://cdn.example/a/Floors1_100.json"});
                 c.url_level = Items({"l1", "l2", "l3", "l4", "l5"});
             }));
         }},
        {"ResUpInfo_onenull",
         [] {
             // url_floor stays null while url_level is set, and the empty first item must remain
             // an item rather than turn into a null.
             return Box(WithCfg([](ResUpCfg& c) {
                 c.version = 1;
                 c.url_level = Items({"", "x"});
             }));
         }},
    };
    return cases;
}

// Picks the type to read into from the class name. Names not listed fall through to ResUpInfo, so
// a new record type needs its own line here or it is read into the wrong object.
std::unique_ptr<Serializable> Blank(const Serializable& like) {
    std::string_view name = like.Class().Name();
    if (name == "CountInfo") return std::make_unique<CountInfo>();
    if (name == "DeviceInfo") return std::make_unique<DeviceInfo>();
    if (name == "SettingInfo") return std::make_unique<SettingInfo>();
    return std::make_unique<ResUpInfo>();
}

}  // namespace

TEST(SerializeUtilTest, WritesTheRuntimeSerializersBytesAndReadsThem) {
    for (const GoldenCase& c : GoldenCases()) {
        SCOPED_TRACE(c.file);
        std::unique_ptr<Serializable> record = c.make();
        Bytes golden = ReadGolden(c.file);
        // Compares whole streams, so object numbering, list capacities and null runs have to match
        // as well as the values.
        EXPECT_EQ(SerializeUtil::SerializeToBinary(*record, false), golden);

        std::unique_ptr<Serializable> read = Blank(*record);
        // A failed read stops the test here, since comparing a half-filled record would only add
        // noise.
        ASSERT_TRUE(SerializeUtil::DeserializeInto(golden, false, *read));
        EXPECT_TRUE(SerializeUtil::StoredEquals(*read, *record));
    }
}

TEST(SerializeUtilTest, GoldenBytesOfOneRecordFollowTheFormat) {
    // Checked by hand against the record layouts; the same bytes come from the runtime's serializer.
    SettingInfo s;
    s.isSoundOff = true;
    std::string lib = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    // Integers are little-endian, four bytes each: the tag 0x00, root id 1, header id -1, then
    // major 1 and minor 0, 17 bytes in all. The library name has 70 characters, below 128, so its
    // length fits the single byte pushed here.
    Bytes want = {0x00, 1,    0,    0, 0, 0xff,
                  0xff, 0xff, 0xff, 1, 0, 0,
                  0,    0,    0,    0, 0,  // header: root 1, no headers, 1.0
                  0x0c, 2,    0,    0, 0, static_cast<std::uint8_t>(lib.size())};  // library 2
    want.insert(want.end(), lib.begin(), lib.end());
    Bytes cls = {0x05, 1, 0, 0, 0, 11};  // class record, object 1, name of 11 bytes
    for (char ch : std::string("SettingInfo"))
        cls.push_back(static_cast<std::uint8_t>(ch));
    cls.insert(cls.end(), {3, 0, 0, 0});  // three members
    for (const char* m : {"isMusicOff", "isSoundOff", "isVibratorOff"}) {
        // Member names carry a length byte and no terminator, hence strlen rather than sizeof.
        cls.push_back(static_cast<std::uint8_t>(std::strlen(m)));
        cls.insert(cls.end(), m, m + std::strlen(m));
    }
    cls.insert(cls.end(), {0, 0, 0, 1, 1, 1});  // all primitive, all Boolean
    cls.insert(cls.end(), {2, 0, 0, 0});        // in library 2
    cls.insert(cls.end(), {0, 1, 0});           // false, true, false
    cls.push_back(0x0b);                        // message end
    want.insert(want.end(), cls.begin(), cls.end());
    EXPECT_EQ(SerializeUtil::SerializeToBinary(s, false), want);
}

TEST(SerializeUtilTest, ReadsRepeatedReferencesFromTheRuntime) {
    // The same list object in both fields, and one string instance repeated inside it.
    auto r = SerializeUtil::Deserialize<ResUpInfo>(ReadGolden("ResUpInfo_shared"), false);
    // Must stop on failure, as the following lines dereference all three levels.
    ASSERT_TRUE(r && r->cfg && r->cfg->url_floor);
    const std::vector<std::string>& floor = *r->cfg->url_floor;
    ASSERT_EQ(floor.size(), 304u);
    EXPECT_EQ(floor[0], "same");
    // Items 1 and 3 repeat the string of item 0, so a reader that doesn't resolve references back
    // to an earlier string fails here.
    EXPECT_EQ(floor[1], "same");
    EXPECT_EQ(floor[2], "other");
    EXPECT_EQ(floor[3], "same");
    EXPECT_EQ(floor[303], "n299");
    // Both fields name one list object in the stream, yet each must come back with the full
    // contents.
    EXPECT_EQ(r->cfg->url_level, r->cfg->url_floor);
    EXPECT_EQ(r->cfg->version, 2);
}

TEST(SerializeUtilTest, RoundTripsAwkwardValues) {
    CountInfo count = FullCount();
    // The explicit length of 10 keeps the embedded nul and what follows it; built from the bare
    // literal, the string would end after "nul".
    count.date = std::string("nul\0inside", 10);
    DeviceInfo device = MixedDevice();
    device.udid = "";
    // Lengths are stored seven bits to a byte, low bits first: 300 becomes 0xac 0x02. The 20000
    // below exceeds 16383 and so needs three bytes.
    device.af_status = std::string(300, 'x');  // a length prefix of two bytes
    device.media_source = std::string(20000, 'y');
    device.user_id = INT64_MAX;
    ResUpInfo big = WithCfg([](ResUpCfg& c) {
        c.version = -1;
        c.min_app_version = INT32_MIN;
        c.url_floor.emplace();
        // Capacity doubles from 4 up to 512, which leaves 512 - 300 = 212 null slots after the
        // items.
        for (int i = 0; i < 300; ++i)
            c.url_floor->push_back(std::to_string(i * 7));  // capacity 512: a long null run
        c.url_level = Items({"a", "b", "c", "d"});          // exactly full
        c.floor_load = 9;                                   // not stored
    });
    // Here url_floor stays null while url_level is present but empty, two states that must not
    // merge on the way back.
    ResUpInfo oneEmpty = WithCfg([](ResUpCfg& c) { c.url_level.emplace(); });

    std::vector<std::unique_ptr<Serializable>> records;
    records.push_back(Box(count));
    records.push_back(Box(device));
    records.push_back(Box(big));
    records.push_back(Box(oneEmpty));
    records.push_back(Box(SettingInfo{}));
    for (const auto& record : records) {
        // Both settings run for every record, and the reader must be given the same flag as the
        // writer.
        for (bool scramble : {false, true}) {
            SCOPED_TRACE(std::string(record->Class().Name()) + (scramble ? " scrambled" : ""));
            std::string text = SerializeUtil::SerializeToString(*record, scramble);
            EXPECT_EQ(text, SerializeUtil::SerializeToString(*record, scramble));  // deterministic
            std::unique_ptr<Serializable> read = Blank(*record);
            ASSERT_TRUE(SerializeUtil::DeserializeInto(text, scramble, *read));
            EXPECT_TRUE(SerializeUtil::StoredEquals(*read, *record));
        }
    }
    auto back = SerializeUtil::Deserialize<ResUpInfo>(SerializeUtil::SerializeToBinary(big, true), true);
    ASSERT_TRUE(back);
    // The 9 set above never reached the stream, so the field reads back as its default. The next
    // check still expects equality, which requires == to leave floor_load out.
    EXPECT_EQ(back->cfg->floor_load, 0);
    EXPECT_EQ(*back, big);
}

TEST(SerializeUtilTest, ScrambleIsItsOwnInverseAndLeavesTheInputAlone) {
    Bytes plain = SerializeUtil::SerializeToBinary(FullCount(), false);
    Bytes scrambled = SerializeUtil::SerializeToBinary(FullCount(), true);
    ASSERT_EQ(plain.size(), scrambled.size());
    // Scrambling keeps the length and XORs each byte with the one MASK, so positions line up one
    // to one.
    for (std::size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(scrambled[i], plain[i] ^ SerializeUtil::MASK);
    // XOR with the same mask twice cancels out: (b ^ MASK) ^ MASK == b. This is why one function
    // serves for both directions.
    Bytes again = scrambled;
    SerializeUtil::Scramble(again);
    SerializeUtil::Scramble(again);
    EXPECT_EQ(again, scrambled);

    Bytes kept = scrambled;
    // Deserialize has to unscramble a copy; the comparison on the next line would show a caller's
    // buffer changed in place.
    EXPECT_EQ(SerializeUtil::Deserialize<CountInfo>(kept, true), FullCount());
    EXPECT_EQ(kept, scrambled);
    // Read without unscrambling, the same bytes are no object graph.
    EXPECT_THROW(SerializeUtil::Deserialize<CountInfo>(scrambled, false), SerializeError);
}

TEST(SerializeUtilTest, RejectsAnotherRootClassAsInvalidCast) {
    Bytes device = SerializeUtil::SerializeToBinary(MixedDevice(), false);
    EXPECT_THROW(SerializeUtil::Deserialize<CountInfo>(device, false), InvalidCastError);
    // ResUpCfg normally sits inside ResUpInfo; here it is the root itself. Reading the same bytes
    // as ResUpCfg below shows that the stream is valid and just the requested type is wrong.
    Bytes cfgRoot = SerializeUtil::SerializeToBinary(ResUpCfg{}, false);
    EXPECT_THROW(SerializeUtil::Deserialize<ResUpInfo>(cfgRoot, false), InvalidCastError);
    EXPECT_TRUE(SerializeUtil::Deserialize<ResUpCfg>(cfgRoot, false));
}

TEST(SerializeUtilTest, RejectsMalformedStreamsCleanly) {
    Bytes good = SerializeUtil::SerializeToBinary(WithCfg([](ResUpCfg& c) {
                                                      c.url_floor = Items({"https://a", "https://b"});
                                                  }),
                                                  false);
    // Every truncation fails with SerializeError, never anything else.
    for (std::size_t n = 0; n < good.size(); ++n) {
        Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_THROW(SerializeUtil::Deserialize<ResUpInfo>(cut, false), SerializeError) << n;
    }

    // Takes the stream by value and overwrites in place, so the original stays usable for the next
    // case and the size doesn't change. The patch must fit between at and the end of the stream.
    auto patched = [](Bytes b, std::size_t at, std::initializer_list<std::uint8_t> with) {
        std::copy(with.begin(), with.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    Bytes count = SerializeUtil::SerializeToBinary(FullCount(), false);
    std::string cs(count.begin(), count.end());
    // The length byte sits directly before the name, hence the -1.
    const std::size_t libLen = cs.find("Assembly-CSharp") - 1;  // length byte of the library name
    const std::size_t className = cs.find("CountInfo");
    struct Bad {
        const char* what;
        Bytes bytes;
    };
    // Offset 13 is the low byte of the minor version, after the tag and three four-byte integers.
    // className + 9 skips the nine letters of "CountInfo" to reach the member count. As a length
    // prefix, ff ff ff 7f decodes to 268435455, far past the end.
    std::vector<Bad> bad = {
        {"wrong class name", patched(count, className, {'X'})},
        {"wrong library", patched(count, libLen + 1, {'X'})},
        {"library length past the end", patched(count, libLen, {0xff, 0xff, 0xff, 0x7f})},
        {"bad version", patched(count, 13, {2})},
        {"no header", patched(count, 0, {0x05})},
        {"member count absurd", patched(count, className + 9, {0xff, 0xff, 0xff, 0x7f})},
        {"random bytes", {0x00, 0x01, 0x02, 0x03, 0x04}},
        {"empty", {}},
    };
    // A list whose _size runs past its array, and a cycle (the list's items are the list itself).
    Bytes list =
        SerializeUtil::SerializeToBinary(WithCfg([](ResUpCfg& c) { c.url_floor = Items({"x"}); }), false);
    std::string ls(list.begin(), list.end());
    // The 9 skips the length byte and the eight letters of "_version"; the 5 skips three member
    // type bytes and two primitive type codes.
    std::size_t items =
        ls.find("\x08_version") + 9 + 5;  // after the member types: _items ref, _size, _version
    // 0x09 marks a reference. Checking it stops the test if the layout has shifted, before the
    // patches below hit unrelated bytes.
    ASSERT_EQ(list[items], 0x09);
    // The reference takes five bytes, the tag and a four-byte id, so items + 1 is the id and items
    // + 5 is _size.
    bad.push_back({"size past capacity", patched(list, items + 5, {5, 0, 0, 0})});
    bad.push_back({"negative size", patched(list, items + 5, {0xff, 0xff, 0xff, 0xff})});
    bad.push_back({"items refer to the list", patched(list, items + 1, {4, 0, 0, 0})});
    bad.push_back({"items refer to nothing", patched(list, items + 1, {99, 0, 0, 0})});
    std::size_t cfgRef = ls.find("ResUpCfg") + 8 + 4 + 4;  // member class and library, class library, value
    ASSERT_EQ(list[cfgRef], 0x09);
    // Object 1 is the root ResUpInfo, so cfg would point back at the record that holds it.
    bad.push_back({"record refers to its parent", patched(list, cfgRef + 1, {1, 0, 0, 0})});
    // Every stream is read as both classes, so the error type must hold whichever class the caller
    // asks for.
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        EXPECT_THROW(SerializeUtil::Deserialize<ResUpInfo>(b.bytes, false), SerializeError);
        EXPECT_THROW(SerializeUtil::Deserialize<CountInfo>(b.bytes, false), SerializeError);
    }
    // A list with a null item (which the runtime can write) is refused rather than guessed at.
    EXPECT_THROW(SerializeUtil::Deserialize<ResUpInfo>(ReadGolden("ResUpInfo_nullitem"), false),
                 SerializeError);
    // The string_view overload takes text; '*' is outside the base64 alphabet, so this fails
    // before any record is parsed.
    EXPECT_THROW(SerializeUtil::Deserialize<CountInfo>(std::string_view("not*base64"), false),
                 SerializeError);
}

TEST(SerializeUtilTest, HugeCountsCostNothingUntilTheBytesAreThere) {
    Bytes b =
        SerializeUtil::SerializeToBinary(WithCfg([](ResUpCfg& c) { c.url_floor = Items({"x"}); }), false);
    // Tail: ArraySingleString id, length 4, the string "x", a run of three nulls, message end.
    std::size_t array = b.size() - 1 - 2 - 7 - 8 - 1;
    ASSERT_EQ(b[array], 0x11);
    // array + 5 skips the tag and the object id to reach the length, which becomes 2^31 - 1.
    std::copy_n(std::initializer_list<std::uint8_t>{0xff, 0xff, 0xff, 0x7f}.begin(), 4,
                b.begin() + array + 5);
    // Swaps the short null run for the form with a four-byte count. One string plus 2^31 - 2 nulls
    // fills the declared length exactly, so the stream stays valid while claiming a huge array.
    b.erase(b.end() - 3, b.end() - 1);
    b.insert(b.end() - 1, {0x0e, 0xfe, 0xff, 0xff, 0x7f});  // 2^31 - 2 nulls in five bytes
    auto read = SerializeUtil::Deserialize<ResUpInfo>(b, false);
    ASSERT_TRUE(read);
    // _size is still 1, so just the first slot counts and the nulls after it are not items.
    EXPECT_EQ(read->cfg->url_floor, Items({"x"}));

    std::string s(b.begin(), b.end());
    std::size_t size = s.find("\x08_version") + 9 + 5 + 5;  // _size of the list
    // Now _size equals the array length, so it no longer runs past the array, but the slots after
    // "x" are null and null items are refused.
    std::copy_n(std::initializer_list<std::uint8_t>{0xff, 0xff, 0xff, 0x7f}.begin(), 4, b.begin() + size);
    EXPECT_THROW(SerializeUtil::Deserialize<ResUpInfo>(b, false), SerializeError);
}

TEST(SerializeUtilTest, RandomBytesNeverCrash) {
    // The fixed seed repeats the same damage on every run, so a failure can be reproduced.
    std::mt19937 rng(1234);
    Bytes good = SerializeUtil::SerializeToBinary(WithCfg([](ResUpCfg& c) {
                                                      c.url_floor = Items({"a", "b", "c"});
                                                      c.url_level.emplace();
                                                  }),
                                                  false);
    int read = 0;
    for (int i = 0; i < 3000; ++i) {
        Bytes b = good;
        // One to four bytes are overwritten; a write may hit the same place twice or put back the
        // old value.
        int flips = 1 + static_cast<int>(rng() % 4);
        for (int k = 0; k < flips; ++k)
            b[rng() % b.size()] = static_cast<std::uint8_t>(rng());
        // Only SerializeError is swallowed. Any other exception type escapes and fails the test.
        try {
            if (SerializeUtil::Deserialize<ResUpInfo>(b, false)) ++read;
        } catch (const SerializeError&) {
        }
    }
    EXPECT_GT(read, 0);  // some damage lands in values and still reads
}

// A CountInfo as an older build wrote it: same class name, without the last field.
struct OldCountInfo : Serializable {
    static const RecordClass& StaticClass() {
        // The name is given as "CountInfo", not the C++ type's own, so the reader accepts the
        // stream as a CountInfo.
        static const RecordClass rc(
            "CountInfo", {TORQLY_FIELD(OldCountInfo, isGuideFinish), TORQLY_FIELD(OldCountInfo, launchTime),
                          TORQLY_FIELD(OldCountInfo, unknownExtra)});
        return rc;
    }
    const RecordClass& Class() const override { return StaticClass(); }
    bool isGuideFinish = true;
    std::int32_t launchTime = 4;
    Text unknownExtra = "ignored";
};

TEST(SerializeUtilTest, MissingMembersKeepDefaultsExtraOnesAreSkippedRootlessGraphIsNull) {
    auto read =
        SerializeUtil::Deserialize<CountInfo>(SerializeUtil::SerializeToBinary(OldCountInfo{}, false), false);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isGuideFinish);
    EXPECT_EQ(read->launchTime, 4);
    // date isn't in the old stream and must stay unset, while the two members before it come from
    // the stream.
    EXPECT_FALSE(read->date);
    EXPECT_EQ(read->propBox, 0);

    // Just a header with root id 0 and the message end: a well-formed stream that holds no object,
    // read as null.
    Bytes rootless = {0x00, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0, 0, 0, 0, 0, 0x0b};
    EXPECT_FALSE(SerializeUtil::Deserialize<CountInfo>(rootless, false));
    Bytes rootMissing = rootless;
    // The header now promises object 1 and the stream ends without it, which is an error and not a
    // null.
    rootMissing[1] = 1;
    EXPECT_THROW(SerializeUtil::Deserialize<CountInfo>(rootMissing, false), SerializeError);
}

TEST(SerializeUtilTest, KeptBuffersAndWriterGiveTheSameBytesGraphAfterGraph) {
    // Big graphs (lists, shared empty arrays, nested classes) before and after small ones, and a root
    // list between them, all through one byte buffer and one text.
    std::vector<const GoldenCase*> order;
    for (const GoldenCase& c : GoldenCases())
        order.push_back(&c);
    for (auto it = GoldenCases().rbegin(); it != GoldenCases().rend(); ++it)
        order.push_back(&*it);
    CountInfo first;
    first.launchTime = 1;
    first.date = "9/1/2024";
    CountInfo second;
    second.launchTime = 2;
    second.date = "9/2/2024";
    const std::vector<CountInfo> list = {first, second};
    const Bytes listGolden = ReadGolden("CountInfoList_two");

    Bytes bytes;
    std::string text;
    for (const GoldenCase* c : order) {
        SCOPED_TRACE(c->file);
        std::unique_ptr<Serializable> record = c->make();
        Bytes golden = ReadGolden(c->file);
        SerializeUtil::SerializeToBinary(*record, false, bytes);
        EXPECT_EQ(bytes, golden);
        Bytes scrambled = golden;
        SerializeUtil::Scramble(scrambled);
        SerializeUtil::SerializeToString(*record, true, text);
        EXPECT_EQ(text, platform::Base64Encode(scrambled));
        EXPECT_EQ(SerializeUtil::SerializeListToBinary(list, false), listGolden);
    }
}

namespace {

// A record whose nested field comes from an accessor the test controls: one that throws half way
// through a graph, or one that serialises another record while the outer graph is being written.
struct Probe : Serializable {
    const RecordClass& Class() const override { return *rc; }
    const RecordClass* rc = nullptr;
    std::int32_t number = 7;
    TextList names = std::vector<std::string>{"a", "b"};
};

CountInfo g_inner = FullCount();
std::string g_innerText;
Bytes g_innerBytes;

RecordClass ProbeClass(const Serializable* (*getInner)(const Serializable&)) {
    FieldInfo inner{};
    inner.name = "inner";
    inner.type = FieldType::Record;
    inner.recordClass = &CountInfo::StaticClass();
    inner.getRecord = getInner;
    return RecordClass("Probe", {TORQLY_FIELD(Probe, number), TORQLY_FIELD(Probe, names), inner});
}

}  // namespace

TEST(SerializeUtilTest, AGraphThatFailsHalfWayLeavesNothingForTheNext) {
    // By the throw the names list is queued, the class table holds Probe and ids have been handed out.
    const RecordClass throwing = ProbeClass(
        [](const Serializable&) -> const Serializable* { throw SerializeError("no inner record"); });
    Probe probe;
    probe.rc = &throwing;
    Bytes bytes;
    for (int round = 0; round < 2; ++round) {
        EXPECT_THROW(SerializeUtil::SerializeToBinary(probe, false, bytes), SerializeError);
        EXPECT_EQ(SerializeUtil::SerializeToBinary(FullCount(), false), ReadGolden("CountInfo_full"));
        SerializeUtil::SerializeToBinary(FullCount(), false, bytes);
        EXPECT_EQ(bytes, ReadGolden("CountInfo_full"));
    }
}

TEST(SerializeUtilTest, ASerialisationInsideAnotherDisturbsNeither) {
    const RecordClass plain = ProbeClass([](const Serializable&) -> const Serializable* { return &g_inner; });
    const RecordClass nesting = ProbeClass([](const Serializable&) -> const Serializable* {
        SerializeUtil::SerializeToString(g_inner, true, g_innerText);
        SerializeUtil::SerializeToBinary(g_inner, false, g_innerBytes);
        return &g_inner;
    });
    Probe probe;
    probe.rc = &plain;
    const std::string want = SerializeUtil::SerializeToString(probe, true);
    probe.rc = &nesting;
    std::string text;
    SerializeUtil::SerializeToString(probe, true, text);
    EXPECT_EQ(text, want);
    EXPECT_EQ(g_innerBytes, ReadGolden("CountInfo_full"));
    EXPECT_EQ(g_innerText, SerializeUtil::SerializeToString(g_inner, true));
    Probe plainProbe;
    plainProbe.rc = &plain;
    EXPECT_EQ(SerializeUtil::SerializeToBinary(probe, false),
              SerializeUtil::SerializeToBinary(plainProbe, false));
}
