#include "rules/TQConfig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "RulesFixtures.h"
#include "core/Log.h"
#include "platform/Codec.h"
#include "rules/TQCatalogCodec.h"
#include "support/TempDir.h"

using namespace torqly;
using nlohmann::json;

namespace {

class TQConfigTest : public ::testing::Test {
protected:
    void SetUp() override { rulestest::ResetRules(); }
    void TearDown() override { rulestest::ResetRules(); }
};

// Packs JSON the way catalogue files hold it, as gzip data in Base64, so that the reader has to go
// through every decoding step.
std::string Pack(const json& j) {
    return TQCatalogCodec::EncodeJsonText(j.dump());
}

std::vector<std::int32_t> FloorIds() {
    std::vector<std::int32_t> ids;
    for (const auto& f : TQConfig::floors())
        ids.push_back(f->id);
    return ids;
}

}  // namespace

TEST_F(TQConfigTest, InitAppendsSortsAndMerges) {
    using rulestest::MakeFloor;
    using ST = TQ_Floor::SizeType;
    // Records go in unordered and are kept sorted by id, negative ids first: 9 and -3, then 4,
    // read back as -3, 4, 9.
    TQConfig::Init(TQConfigBean{std::vector<TQ_Floor>{MakeFloor(9, ST::Small), MakeFloor(-3, ST::Large)},
                                std::vector<TQ_Level>{{5, {9}, 3}, {2, {9}, 6}}});
    // nullopt leaves the stored levels as they are.
    TQConfig::Init(TQConfigBean{std::vector<TQ_Floor>{MakeFloor(4, ST::Middle)}, std::nullopt});
    EXPECT_EQ(FloorIds(), (std::vector<std::int32_t>{-3, 4, 9}));
    EXPECT_EQ(TQConfig::levels().front()->id, 2);
    TQConfig::Init(TQConfigBean{});  // only re-sorts
    EXPECT_EQ(FloorIds().size(), 3u);
    // The same records again are stored twice; look-ups return the first.
    TQConfig::Init(TQConfigBean{std::vector<TQ_Floor>{MakeFloor(4, ST::Large)}, std::nullopt});
    EXPECT_EQ(FloorIds(), (std::vector<std::int32_t>{-3, 4, 4, 9}));
    // Sorting has to keep equal ids in the order they were added, or this look-up could return the
    // newer Large floor.
    EXPECT_EQ(TQConfig::GetFloor(4)->type, ST::Middle);
    EXPECT_EQ(TQConfig::GetLevel(5)->holeCount, 3);
    TQConfig::Clear();
    EXPECT_TRUE(TQConfig::floors().empty());
    EXPECT_TRUE(TQConfig::levels().empty());
}

TEST_F(TQConfigTest, UnknownIdsLogAndRaise) {
    engine::LogCapture log;
    TQConfig::Init(TQConfigBean{std::vector<TQ_Floor>{rulestest::MakeFloor(1, TQ_Floor::SizeType::Small)},
                                std::vector<TQ_Level>{{1, {1}, 3}}});
    try {
        // An unknown id logs an error and throws with the same text, so FAIL is reached only if
        // the look-up returns.
        TQConfig::GetFloor(77);
        FAIL();
    } catch (const TQConfigNotFound& e) {
        EXPECT_STREQ(e.what(), "TQConfig.GetFloor, not find id: 77");
    }
    try {
        TQConfig::GetLevel(-2);
        FAIL();
    } catch (const TQConfigNotFound& e) {
        EXPECT_STREQ(e.what(), "TQConfig.GetLevel, not find id: -2");
    }
    // One entry for each failed look-up, in call order; the Init above adds none.
    auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].level, engine::LogLevel::Error);
    EXPECT_EQ(entries[0].message, "TQConfig.GetFloor, not find id: 77");
    EXPECT_EQ(entries[1].message, "TQConfig.GetLevel, not find id: -2");
    EXPECT_EQ(TQConfig::floors().size(), 1u);
}

TEST_F(TQConfigTest, DecodingFillsDefaultsAndAcceptsTypeNames) {
    // Floor 7 has its type by name, an unknown member, which is ignored, and a null flag, which
    // reads as false. Floor 8 gives the type as a number and floor 9 gives none.
    json floors = json::parse(R"([
        {"id": 7, "type": "LargeEdge", "holeCount": 4, "extra": [1, 2],
         "glasses": [{"id": 3}, {"id": 5, "pos": {"x": 12.5, "y": -4}, "angleZ": 90, "xFlip": true, "yFlip": null}]},
        {"id": 8, "type": 2, "glasses": []},
        {"id": 9, "glasses": [{"id": 1, "pos": {"y": 3}}]}
    ])");
    // 6.0 passes as an integer because it is whole; a fraction such as 4.5 is refused.
    TQConfig::Init(Pack(floors), Pack(json::parse(R"([{"id": 1, "floors": [7, 8], "holeCount": 6.0}])")));
    auto f7 = TQConfig::GetFloor(7);
    EXPECT_EQ(f7->type, TQ_Floor::SizeType::LargeEdge);
    EXPECT_EQ(f7->holeCount, 4);
    ASSERT_EQ(f7->glasses.size(), 2u);
    EXPECT_EQ(f7->glasses[0], (TQ_Glass{3, {0, 0}, 0, false, false}));
    EXPECT_EQ(f7->glasses[1], (TQ_Glass{5, {12.5f, -4}, 90, true, false}));
    EXPECT_EQ(TQConfig::GetFloor(8)->type, TQ_Floor::SizeType::Middle);
    // A missing type stays 0, which is outside the range 1 to 5 that a written type must keep to.
    EXPECT_EQ(static_cast<int>(TQConfig::GetFloor(9)->type), 0);
    // A position may be given in part: the absent x stays 0.
    EXPECT_EQ(TQConfig::GetFloor(9)->glasses[0].pos, (TQ_Vector2{0, 3}));
    EXPECT_EQ(TQConfig::GetLevel(1)->floors, (std::vector<std::int32_t>{7, 8}));
    EXPECT_EQ(TQConfig::GetLevel(1)->holeCount, 6);
    // Round trip through the writer.
    std::vector<TQ_Floor> back =
        TQCatalogCodec::ReadFloors(Pack(TQCatalogCodec::ToJson(std::vector<TQ_Floor>{*f7})));
    EXPECT_EQ(back.at(0), *f7);
}

TEST_F(TQConfigTest, BadCatalogueTextsRaiseClearErrors) {
    // Valid Base64 around plain JSON, so decoding gets past its first step and stops at gzip.
    std::string notGzip = platform::Base64Encode(platform::ToBytes("[{\"id\":1}]"));
    // Properly packed but cut off, so the JSON parser is the one to object.
    std::string notJson = TQCatalogCodec::EncodeJsonText("[{\"id\": 1,");
    struct Case {
        std::string text;
        std::string message;
    };
    // The cases follow the decoding steps: Base64, gzip, JSON, the outer array, the record, then
    // its members. The expected texts include the place of the error, as in glasses[0].pos.x.
    std::vector<Case> cases{
        {"not*base64!", "not valid Base64"},
        {notGzip, "not a valid gzip stream"},
        {notJson, "does not parse"},
        {Pack(json::object()), "must be an array"},
        {Pack(json::array({1})), "record 0 must be an object"},
        {Pack(json::parse(R"([{"id": 4, "type": 1}])")), "record 0 (id 4), member \"glasses\" is missing"},
        {Pack(json::parse(R"([{"id": 4, "type": 6, "glasses": []}])")), "must be 1 to 5"},
        {Pack(json::parse(R"([{"id": 4, "type": "Huge", "glasses": []}])")), "names no size type"},
        {Pack(json::parse(R"([{"id": "4", "glasses": []}])")), "must be an integer"},
        {Pack(json::parse(R"([{"id": 4.5, "glasses": []}])")), "must be a whole number"},
        {Pack(json::parse(R"([{"id": 4, "glasses": [{"id": 1, "pos": {"x": "a"}}]}])")), "glasses[0].pos.x"},
        {Pack(json::parse(R"([{"id": 4, "glasses": [{"id": 1, "xFlip": 1}]}])")), "must be true or false"},
        {Pack(json::parse(R"([{"id": 9999999999, "glasses": []}])")), "out of the 32-bit range"},
    };
    for (const auto& c : cases) {
        try {
            // No level text is passed, so the floor text alone decides the outcome.
            TQConfig::Init(std::string_view(c.text), std::nullopt);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const CatalogError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // A level needs its floor list, and a null entry in that list is refused, unlike a null flag
    // on a pane.
    EXPECT_THROW(TQCatalogCodec::ReadLevels(Pack(json::parse(R"([{"id": 1, "holeCount": 3}])"))),
                 CatalogError);
    EXPECT_THROW(TQCatalogCodec::ReadLevels(Pack(json::parse(R"([{"id": 1, "floors": [1, null]}])"))),
                 CatalogError);
    EXPECT_TRUE(TQConfig::floors().empty());  // a failed text stores nothing
}

TEST_F(TQConfigTest, LoadPackagedReadsResourceFilesAndVersion) {
    testsupport::TempDir dir;
    auto write = [&](const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((dir.path() / rel).parent_path());
        std::ofstream(dir.path() / rel) << text;
    };
    write("Config/Floors/Floors1_100.json",
          TQCatalogCodec::EncodeJsonText(TQCatalogCodec::ToJson(rulestest::DealableFloors()).dump()));
    write("Config/Levels/Levels1_1000.json.txt",
          Pack(json::parse(R"([{"id": 1, "floors": [48, 1, 2], "holeCount": 6}])")));
    write("Config/cfg_verion", " 2024061001\n");
    TQConfig::LoadPackaged(dir.path());
    EXPECT_EQ(TQConfig::GetFloor(48)->id, 48);
    // The catalogue check asks for the same set again: kept, not decoded anew; after another set
    // took the store, it is decoded again.
    TQ_FloorPtr installed = TQConfig::GetFloor(48);
    TQConfig::UsePackaged(dir.path());
    EXPECT_EQ(TQConfig::GetFloor(48), installed);
    TQConfig::Init(TQConfigBean{std::vector<TQ_Floor>{*installed}, std::nullopt});
    TQConfig::UsePackaged(dir.path());
    EXPECT_NE(TQConfig::GetFloor(48), installed);
    EXPECT_EQ(TQConfig::floors().size(), rulestest::DealableFloors().size());
    EXPECT_EQ(TQConfig::GetLevel(1)->floors.size(), 3u);
    EXPECT_TRUE(TQConfig::DealProblems().empty());
    EXPECT_EQ(TQConfig::ReadBaseVersion(dir.path()), 2024061001);
    write("Config/cfg_verion", "12a");
    EXPECT_THROW(TQConfig::ReadBaseVersion(dir.path()), CatalogError);
    TQConfig::Clear();
    std::filesystem::remove(dir.path() / "Config/Floors/Floors1_100.json");
    try {
        TQConfig::LoadPackaged(dir.path());
        FAIL();
    } catch (const CatalogError& e) {
        EXPECT_NE(std::string(e.what()).find("\"Config/Floors/Floors1_100.json\" not found"),
                  std::string::npos);
    }
}

TEST_F(TQConfigTest, LoadRefusesASetThatCannotBePlayedAndKeepsTheOldOne) {
    using rulestest::MakeFloor;
    using ST = TQ_Floor::SizeType;
    // Three floors of 2 holes each make 6, which is a multiple of 3 as well.
    const std::vector<TQ_Level> goodLevels{{1, {48, 1, 2}, 6}};
    auto floorsText = [](const std::vector<TQ_Floor>& floors) {
        return TQCatalogCodec::EncodeJsonText(TQCatalogCodec::ToJson(floors).dump());
    };
    auto levelsText = [](const std::vector<TQ_Level>& levels) {
        return TQCatalogCodec::EncodeJsonText(TQCatalogCodec::ToJson(levels).dump());
    };
    std::string good = floorsText(rulestest::DealableFloors());
    // The set that must survive each refusal below: five size types with four floors each, plus
    // floor 48, make 21.
    TQConfig::Load({good}, {levelsText(goodLevels)});
    ASSERT_EQ(TQConfig::floors().size(), 21u);

    struct Case {
        std::string name;
        std::vector<TQ_Floor> floors;
        std::vector<TQ_Level> levels;
        std::string expected;
    };
    // Returns a changed copy of the standard floors, so a case differs from a playable catalogue
    // only by its change.
    auto with = [](std::function<void(std::vector<TQ_Floor>&)> change) {
        auto floors = rulestest::DealableFloors();
        change(floors);
        return floors;
    };
    auto base = rulestest::DealableFloors();
    // 30003 is the first multiple of 3 above the bound of 30000. The level with 4 holes states a
    // true count that is no multiple of 3, while the one with 9 states a multiple of 3 that is
    // untrue.
    const std::vector<Case> cases{
        {"no Large floor",
         with([](auto& f) { std::erase_if(f, [](auto& x) { return x.type == ST::Large; }); }), goodLevels,
         "size type Large, the catalogue has 0"},
        {"no tutorial floor",
         with([](auto& f) { f.pop_back(); }),
         {{1, {1, 2, 3}, 6}},
         "no floor with id 48"},
        {"huge level", base, {{1, {48}, 2147483646}}, "level 1: holeCount 2147483646 is over 30000"},
        {"level beyond the box bound", base, {{1, {48}, 30003}}, "level 1: holeCount 30003 is over 30000"},
        {"holes no multiple of 3",
         base,
         {{1, {48, 1}, 4}},
         "level 1: holeCount 4 is not a positive multiple of 3"},
        {"untrue level holes",
         base,
         {{1, {48, 1, 2}, 9}},
         "level 1: holeCount 9 but its floors have 6 holes"},
        {"unknown floor", base, {{1, {48, 1, 777}, 6}}, "level 1: floor 777 does not exist"},
        {"level without floors", base, {{1, {}, 3}}, "level 1: no floors"},
        {"floor holes beyond bound", with([](auto& f) { f[0].holeCount = 2147483647; }), goodLevels,
         "floor 1: holeCount 2147483647 is not 0 to 400"},
        {"pane id 0", with([](auto& f) { f[2].glasses[0].id = 0; }), goodLevels, "pane ids start at 1"},
    };
    for (const auto& c : cases) {
        engine::LogCapture log;
        try {
            // The texts decode without trouble, so the refusal concerns their contents and is
            // expected as CatalogUnusable.
            TQConfig::Load({floorsText(c.floors)}, {levelsText(c.levels)});
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const CatalogUnusable& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
                << c.name << ": " << e.what();
        }
        // The refused sets define level 1 too, so its 6 holes, together with the 21 floors, show
        // that nothing was replaced or added.
        EXPECT_EQ(TQConfig::floors().size(), 21u) << c.name << ": the store changed";
        EXPECT_EQ(TQConfig::GetLevel(1)->holeCount, 6) << c.name;
    }
}

TEST_F(TQConfigTest, CountsBeyondTheBoundsAreRefusedBeforeAnyWalk) {
    auto floor = std::make_shared<const TQ_Floor>(rulestest::MakeFloor(1, TQ_Floor::SizeType::Small));
    auto level = std::make_shared<const TQ_Level>(TQ_Level{1, {1}, 3});
    // One shared record fills the whole list, so going one over the limit costs only pointers.
    std::vector<TQ_FloorPtr> floors(TQConfig::MAX_FLOORS + 1, floor);
    std::vector<TQ_LevelPtr> levels(TQConfig::MAX_LEVELS + 1, level);
    // The entries all repeat id 1, yet just the two count messages are expected: the size is
    // judged before the records are looked at.
    EXPECT_EQ(TQConfig::SetProblems(floors, levels),
              (std::vector<std::string>{"floor catalogue: 10001 floors, at most 10000",
                                        "level catalogue: 100001 levels, at most 100000"}));
    TQ_Level longLevel{2, std::vector<std::int32_t>(TQConfig::MAX_LEVEL_FLOORS + 1, 1), 3};
    // The list is one entry over the limit while 3 is an acceptable hole count, so the length is
    // the only problem reported.
    EXPECT_EQ(TQConfig::RecordProblems(longLevel),
              std::vector<std::string>{"level 2: 1001 floors, at most 1000"});
}
