/*
 * Checks the queues of box colours, screw colours and floors that a seed deals for endless play
 * and for levels. Both kinds fill boxes and screws in batches, three screws to a box; the endless
 * one appends another batch when a colour queue runs out, while a level's queue ends. The fixture
 * loads the shared catalogue before each test because the sequences take their floors from
 * TQConfig. Expected values come from fixed lists, from a second sequence with a related seed, or
 * from replaying the generator's draws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "RulesFixtures.h"
#include "core/Log.h"
#include "rules/TQConfig.h"
#include "rules/TQConst.h"
#include "rules/TQGlassColor.h"
#include "rules/TQSequenceEndless.h"
#include "rules/TQSequenceLevel.h"

using namespace torqly;
using SizeType = TQ_Floor::SizeType;

namespace {

class SequenceTest : public ::testing::Test {
protected:
    // Init appends to the store, so the reset has to come first, or floors left by an earlier test
    // would stay in the catalogue.
    void SetUp() override {
        rulestest::ResetRules();
        TQConfig::Init(TQConfigBean{rulestest::DealableFloors(), std::nullopt});
    }
    void TearDown() override { rulestest::ResetRules(); }
};

std::vector<int> Take(TQSequenceBase& s, int n, bool boxes) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
        out.push_back(boxes ? s.NextBoxColor() : s.NextScrewColor());
    return out;
}

}  // namespace

TEST_F(SequenceTest, SeedZeroQueues) {
    TQSequenceEndless s(0, true);
    // These 20 boxes are the whole first batch, with colours 0 to 3; the 24 screws below come from
    // the 60 dealt with it.
    EXPECT_EQ(Take(s, 20, true),
              (std::vector<int>{2, 3, 2, 0, 2, 3, 1, 3, 1, 2, 1, 3, 0, 3, 2, 1, 3, 0, 2, 3}));
    EXPECT_EQ(Take(s, 24, false),
              (std::vector<int>{0, 2, 0, 3, 1, 2, 3, 2, 3, 1, 0, 3, 2, 3, 2, 3, 1, 2, 3, 0, 0, 2, 1, 0}));
    // This is the second batch, where colour 4 joins in: index 20 allows 20 / 10 + 3 = 5 colours.
    EXPECT_EQ(Take(s, 10, true), (std::vector<int>{4, 3, 4, 1, 2, 3, 1, 4, 1, 0}));
}

TEST_F(SequenceTest, QueuesDependOnlyOnSeedMagnitudeAndCatalogue) {
    for (std::int32_t seed : {1, 12345, 161803399, 2000000000}) {
        TQSequenceEndless a(seed, true), b(-seed, true);
        EXPECT_EQ(Take(a, 60, true), Take(b, 60, true)) << seed;
        EXPECT_EQ(Take(a, 200, false), Take(b, 200, false)) << seed;
        for (int i = 0; i < 30; ++i)
            ASSERT_EQ(a.NextFloor(), b.NextFloor()) << seed;
    }
    // The magnitude of INT_MIN does not fit in 32 bits, so it is expected to deal as INT_MAX does.
    TQSequenceEndless min(INT_MIN, true), max(INT_MAX, true);
    EXPECT_EQ(Take(min, 50, true), Take(max, 50, true));
    // The colour offset is class-wide state. After the two sequences above it must equal the first
    // draw of a fresh generator seeded with INT_MAX.
    EXPECT_EQ(TQGlassColor::ColorOffset(), [] {
        SeededRandom r(INT_MAX);
        return r.Next(0, TQGlassColor::ColorCount());
    }());
}

TEST_F(SequenceTest, BatchesKeepScrewsThreePerBoxAndColoursGrowWithStage) {
    for (bool screwsFirst : {false, true}) {
        TQSequenceEndless s(99, true);
        // Running one queue dry extends the other by the same batch.
        if (screwsFirst)
            Take(s, 61, false);
        else
            Take(s, 21, true);
        // Twenty boxes plus ten: the 21st box or the 61st screw is the first that needs the second
        // batch.
        EXPECT_EQ(s.boxColorSeq().size(), 30u);
        EXPECT_EQ(s.screwColorSeq().size(), 90u);
        // Carries on with the queue already in use: 221 boxes in total grow it to 230, or 261
        // screws grow it to 270, which is 90 boxes.
        Take(s, 200, !screwsFirst);
        const auto& boxes = s.boxColorSeq();
        ASSERT_EQ(boxes.size() * 3, s.screwColorSeq().size());
        // The loop runs over the whole queue, so neighbours must differ across batch boundaries
        // too.
        for (std::size_t i = 1; i < boxes.size(); ++i)
            ASSERT_NE(boxes[i], boxes[i - 1]) << i;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            // Number of colours allowed at box i: 4 for the first 20, then one more for every ten
            // boxes, so index 45 allows 7 (colours 0 to 6), and from index 90 on all 12.
            int limit = i < 20 ? 4 : i < 90 ? static_cast<int>(i / 10) + 3 : 12;
            ASSERT_LT(boxes[i], limit) << i;
        }
        // Each batch adds exactly three screws per box colour.
        for (std::size_t start = 0, len = 20; start < boxes.size(); start += len, len = 10) {
            // The loop step adds the old len before setting it to 10, so the slices start at 0,
            // 20, 30 and so on.
            std::vector<int> b(boxes.begin() + start, boxes.begin() + start + len);
            std::vector<int> sc(s.screwColorSeq().begin() + 3 * start,
                                s.screwColorSeq().begin() + 3 * (start + len));
            for (int c = 0; c < 12; ++c)
                ASSERT_EQ(3 * std::count(b.begin(), b.end(), c), std::count(sc.begin(), sc.end(), c));
        }
    }
}

TEST_F(SequenceTest, StartFloorsAndEndlessFloorRules) {
    for (std::int32_t seed : {0, 1, 77, -5, 1234567}) {
        for (bool guideFinish : {true, false}) {
            TQSequenceEndless s(seed, guideFinish);
            std::vector<TQ_FloorPtr> dealt;
            for (int i = 0; i < 80; ++i)
                dealt.push_back(s.NextFloor());
            // Index of the first start floor. With the guide unfinished, floor 48 is dealt in
            // front of it and shifts the later checks by one.
            std::size_t first = 0;
            if (!guideFinish) {
                EXPECT_EQ(dealt[0]->id, 48);
                first = 1;
            }
            for (std::size_t k = 0; k < 7; ++k)
                EXPECT_EQ(dealt[first + k]->type, TQSequenceEndless::START_TYPES[k]) << seed;
            // Compared as pointers: one catalogue record may not serve twice, even where
            // START_TYPES repeats a size type.
            for (std::size_t a = first; a < first + 7; ++a)
                for (std::size_t b = a + 1; b < first + 7; ++b)
                    EXPECT_NE(dealt[a], dealt[b]);
            EXPECT_NE(dealt[first + 7]->type, SizeType::Large);
            // The window of six ids reaches back into the start floors, so the rule already holds
            // for the first floor after them. It can't run below index 1, as i starts at 7 or 8.
            for (std::size_t i = first + 7; i < dealt.size(); ++i) {
                EXPECT_NE(dealt[i]->type, dealt[i - 1]->type);
                for (std::size_t k = 1; k <= 6; ++k)
                    EXPECT_NE(dealt[i]->id, dealt[i - k]->id) << i;
            }
        }
    }
}

TEST_F(SequenceTest, UndealableCataloguesFailWithAClearError) {
    struct Case {
        std::vector<TQ_Floor> floors;
        bool guideFinish;
        std::string message;
    };
    using rulestest::MakeFloor;
    // Each size type is present, but there is one Small floor where the start needs two.
    std::vector<TQ_Floor> oneSmall{MakeFloor(1, SizeType::Small),     MakeFloor(2, SizeType::Middle),
                                   MakeFloor(3, SizeType::Middle),    MakeFloor(4, SizeType::LargeAngle),
                                   MakeFloor(5, SizeType::LargeEdge), MakeFloor(6, SizeType::Large)};
    // DealableFloors puts floor 48 last, so this removes just the tutorial floor.
    std::vector<TQ_Floor> noGuide = rulestest::DealableFloors();
    noGuide.pop_back();
    // Seven start floors, but after the last every other id is among the last six (7 is used twice).
    std::vector<TQ_Floor> tight{MakeFloor(7, SizeType::Small),      MakeFloor(2, SizeType::Middle),
                                MakeFloor(3, SizeType::LargeAngle), MakeFloor(4, SizeType::Small),
                                MakeFloor(5, SizeType::Middle),     MakeFloor(6, SizeType::LargeEdge),
                                MakeFloor(7, SizeType::Large)};
    std::vector<Case> cases{
        {{}, true, "too few floors of size type Small"},
        {oneSmall, true, "too few floors of size type Small for the start (needs 2)"},
        {noGuide, false, "the tutorial needs floor 48"},
        {tight, true, "no floor in the catalogue may follow floor"},
    };
    for (const auto& c : cases) {
        TQConfig::Clear();
        TQConfig::Init(TQConfigBean{c.floors, std::nullopt});
        try {
            TQSequenceEndless s(3, c.guideFinish);
            // The error may come from the constructor or from a later floor, so the try covers
            // both. Eight calls go one past the seven start floors, which is where the tight
            // catalogue has nothing left to deal.
            for (int i = 0; i < 8; ++i)
                s.NextFloor();
            ADD_FAILURE() << "no error for: " << c.message;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // The check on the loaded catalogue must object to these sets too, not only the dealing
        // code.
        EXPECT_FALSE(TQConfig::DealProblems().empty());
    }
}

TEST_F(SequenceTest, LevelBatches) {
    // The batches hold holeCount / 3 boxes in all, cut into 20 and then tens: 75 holes give 25
    // boxes as 20 and 5, while 2 holes give none.
    struct Case {
        int holeCount;
        std::vector<std::size_t> batches;
    };
    for (const Case& c :
         std::vector<Case>{{57, {19}}, {75, {20, 5}}, {90, {20, 10}}, {93, {20, 10, 1}}, {2, {}}}) {
        // The hole count doubles as the level id, so the records that pile up in the store over
        // the loop stay distinct.
        TQConfig::Init(
            TQConfigBean{std::nullopt, std::vector<TQ_Level>{{c.holeCount, {1, 48, 2}, c.holeCount}}});
        TQSequenceLevel level(5, c.holeCount);
        std::size_t total = 0;
        for (auto b : c.batches)
            total += b;
        ASSERT_EQ(level.boxColorSeq().size(), total);
        ASSERT_EQ(level.screwColorSeq().size(), 3 * total);
        // The box draws of each batch come first, then its shuffle: replay the batches to compare.
        SeededRandom r(5);
        std::vector<int> expected;
        std::optional<int> prev;
        for (auto b : c.batches) {
            // The colour limit depends on the queue length once the batch is in: 19 boxes give
            // stage 1, 20 + 5 give stage 2 and 20 + 10 give stage 3.
            std::size_t stage = std::min<std::size_t>((expected.size() + b) / 10, 10);
            int maxC = TQConst::boxColorCount[stage];
            std::vector<int> batch;
            for (std::size_t i = 0; i < b; ++i) {
                // A repeat of the previous colour is drawn again and uses up a sample, so the
                // replay has to do the same. prev outlives the batch, which rules out repeats at
                // the boundaries as well.
                int v = r.Next(maxC);
                while (prev && v == *prev)
                    v = r.Next(maxC);
                batch.push_back(v);
                prev = v;
            }
            // Shuffling 3 * b screws takes one draw fewer than there are screws, 59 for 20 boxes.
            // The range does not matter here, because the draw is only needed to move the
            // generator on.
            for (std::size_t i = 0; i + 1 < 3 * b; ++i)
                r.Next(0, 2);  // the shuffle's draws
            expected.insert(expected.end(), batch.begin(), batch.end());
        }
        EXPECT_EQ(level.boxColorSeq(), expected) << c.holeCount;
        EXPECT_EQ(level.floorsSeq().size(), 3u);
        EXPECT_EQ(level.floorsSeq()[1]->id, 48);
        // A level's queues are finite but end differently: past the last box the colour is -1,
        // past the last floor the call throws.
        for (std::size_t i = 0; i < total; ++i)
            level.NextBoxColor();
        EXPECT_TRUE(level.isBoxFinish());
        EXPECT_EQ(level.NextBoxColor(), -1);
        for (int i = 0; i < 3; ++i)
            level.NextFloor();
        EXPECT_THROW(level.NextFloor(), std::out_of_range);
    }
    engine::LogCapture log;
    // Level 999 was not stored. Level 500 below is, but it names floor 4444, which the catalogue
    // lacks; both end in the same exception type.
    EXPECT_THROW(TQSequenceLevel(1, 999), TQConfigNotFound);
    TQConfig::Init(TQConfigBean{std::nullopt, std::vector<TQ_Level>{{500, {1, 4444}, 6}}});
    EXPECT_THROW(TQSequenceLevel(1, 500), TQConfigNotFound);
    // A store filled without the load check: a huge hole count is refused before any box is made.
    TQConfig::Init(TQConfigBean{std::nullopt, std::vector<TQ_Level>{{501, {1}, 2147483646}}});
    EXPECT_THROW(TQSequenceLevel(1, 501), std::invalid_argument);
}

TEST_F(SequenceTest, SetNextBoxColorSwapsTheFirstMatchToTheFront) {
    TQSequenceEndless s(0, true);  // boxes 2, 3, 2, 0, 2, 3, 1, ...
    // With index 0 dealt, the front is index 1. Colour 1 is first found at index 6 and changes
    // places with the 3 at index 1.
    s.NextBoxColor();
    s.SetNextBoxColor({1, 9});
    EXPECT_EQ(std::vector<int>(s.boxColorSeq().begin(), s.boxColorSeq().begin() + 7),
              (std::vector<int>{2, 1, 2, 0, 2, 3, 3}));
    EXPECT_EQ(s.NextBoxColor(), 1);
    // A colour not yet dealt makes it append batches until it comes up.
    s.SetNextBoxColor({11});
    EXPECT_EQ(s.PeekNextBoxColor(), 11);
    // Colour 11 needs a limit of 12, which starts at index 90, so the batch with indices 90 to 99
    // must be there at least.
    EXPECT_GE(s.boxColorSeq().size(), 100u);
    EXPECT_EQ(s.boxColorSeq().size() * 3, s.screwColorSeq().size());
    EXPECT_THROW(s.SetNextBoxColor({}), std::invalid_argument);
    // Neither 12 nor -1 is among the colours 0 to 11, so no amount of appending could bring up a
    // match.
    EXPECT_THROW(s.SetNextBoxColor({12, -1}), std::invalid_argument);
}

TEST_F(SequenceTest, DoPropBoxWritesTheSwitchedColourBack) {
    struct Case {
        std::vector<int> colors;
        // Colours for which the predicate given to DoPropBox answers true.
        std::vector<int> reservedB3;
        std::size_t expectedPos;
    };
    // Queue from index 1: 3, 2, 0, 2, 3, 1, ... (index 1 is the next box, always skipped).
    std::vector<Case> cases{
        {{}, {}, 2},             // the box after the next one
        {{2}, {}, 3},            // skips 2 at index 2, stops at 0
        {{2}, {0}, 5},           // 0 is reserved three times too: 2, 0, 2 skipped, 3 taken
        {{0, 1, 2, 3}, {}, 19},  // every later colour on the board: the last position
    };
    for (const auto& c : cases) {
        TQSequenceEndless s(0, true);
        s.NextBoxColor();
        // A copy, because DoPropBox changes the queue: it returns the old colour at the chosen
        // position and writes 7 there.
        auto before = s.boxColorSeq();
        int r = s.DoPropBox(7, c.colors, [&](int colour) {
            return std::find(c.reservedB3.begin(), c.reservedB3.end(), colour) != c.reservedB3.end();
        });
        EXPECT_EQ(r, before[c.expectedPos]);
        auto after = before;
        after[c.expectedPos] = 7;
        EXPECT_EQ(s.boxColorSeq(), after);
    }
    TQSequenceEndless s(0, true);
    s.Dispose();
    // A disposed sequence throws, unlike a finished level, which answers -1.
    EXPECT_THROW(s.NextBoxColor(), std::logic_error);
}

TEST_F(SequenceTest, EndlessBoxQueueNeverEndsForPeekOrSwitch) {
    // Dealt to the end of the first batch, then past every later batch boundary.
    TQSequenceEndless grown(5, true);
    // Reference boxes from the same seed; 60 of them reach past index 40, the highest one
    // compared.
    std::vector<int> dealt;
    for (int i = 0; i < 60; ++i)
        dealt.push_back(grown.NextBoxColor());
    for (std::size_t boundary : {20u, 30u, 40u}) {
        TQSequenceEndless s(5, true);
        for (std::size_t i = 0; i < boundary; ++i)
            s.NextBoxColor();
        // Dealing exactly up to a boundary does not append yet, so the peek below has to add the
        // batch itself.
        ASSERT_EQ(s.boxColorSeq().size(), boundary);
        EXPECT_EQ(s.PeekNextBoxColor(), dealt[boundary]) << boundary;
        // With no colours and no predicate the switch falls on the box after the next one, so the
        // next box keeps its colour.
        EXPECT_NO_THROW(s.DoPropBox(7, {}, nullptr)) << boundary;
        EXPECT_EQ(s.boxColorSeq().size() * 3, s.screwColorSeq().size());
        EXPECT_EQ(s.NextBoxColor(), dealt[boundary]) << "the next box was not switched";
    }
}
