/*
 * Writes a small resource folder to a temporary directory and tests which problems the catalogue
 * check reports for it. A CatalogSet starts out well formed; a test may change its members, and
 * Check then turns them into files and returns the problem texts. Each breakage case starts from a
 * new set, so changes do not add up.
 */
#include "rules/TQCatalogCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "RulesFixtures.h"
#include "rules/TQCatalogCodec.h"
#include "support/TempDir.h"

using namespace torqly;
using nlohmann::json;

namespace {

// A pane template with the given number of holes, shaped as the baker writes it.
json GlassTemplate(int id, int holes, const std::string& borderSprite = "TQGlass/glass-border") {
    json body = {
        {"name", "Body"},
        {"components",
         {{{"type", "Rigidbody2D"}, {"bodyType", "Dynamic"}},
          {{"type", "PolygonCollider2D"}, {"points", {{-50, -20}, {50, -20}, {50, 20}, {-50, 20}}}}}}};
    body["children"] =
        json::array({{{"name", "Glass"}, {"components", {{{"type", "Image"}}}}},
                     {{"name", "Border"}, {"components", {{{"type", "Image"}, {"sprite", borderSprite}}}}}});
    // A pane's hole count is taken from its template, so these children must agree with the
    // holeCount of the floors that use the pane.
    for (int h = 0; h < holes; ++h)
        body["children"].push_back(
            {{"name", "Hole" + std::to_string(h)}, {"components", {{{"type", "Image"}}}}});
    return {{"name", "TQ_Glass_" + std::to_string(id)},
            {"components", {{{"type", "TQ_GlassItem"}, {"glassId", id}}}},
            {"children", {body}}};
}

class CatalogSet {
public:
    CatalogSet() {
        // Floors use pane 1 (2 holes), so each floor has 2 holes; floor 48 uses pane 2 (3 holes).
        floors = rulestest::DealableFloors();
        for (auto& f : floors) {
            if (f.id == 48) {
                f.glasses[0].id = 2;
                f.holeCount = 3;
            }
        }
        // The counts add up: floors 1, 5 and 9 have 2 holes each and floor 48 has 3, so level 1
        // holds 9 and level 2 holds 3, both multiples of 3.
        levels = {{1, {1, 5, 48, 9}, 9}, {2, {48}, 3}};
        templates = {{1, GlassTemplate(1, 2)}, {2, GlassTemplate(2, 3)}};
    }

    std::vector<std::string> Check() {
        testsupport::TempDir dir;
        auto write = [&](const std::string& rel, const std::string& text) {
            std::filesystem::create_directories((dir.path() / rel).parent_path());
            // The stream is a temporary, so the file is closed at the end of this statement,
            // before the check reads it.
            std::ofstream(dir.path() / rel, std::ios::binary) << text;
        };
        write("Config/cfg_verion", version);
        write("Config/Floors/Floors1_100.json",
              floorText ? *floorText : TQCatalogCodec::EncodeJsonText(TQCatalogCodec::ToJson(floors).dump()));
        write("Config/Levels/Levels1_1000.json",
              TQCatalogCodec::EncodeJsonText(TQCatalogCodec::ToJson(levels).dump()));
        // GlassTemplatePath gives the path without its extension.
        for (const auto& [id, t] : templates)
            write(TQCatalogCheck::GlassTemplatePath(id) + ".json", t.dump());
        return TQCatalogCheck::Check(dir.path());
    }

    std::vector<TQ_Floor> floors;
    std::vector<TQ_Level> levels;
    std::map<int, json> templates;
    std::string version = "100\n";
    // Raw text for the floors file in place of the encoded floors, for a case where decoding
    // itself has to fail.
    std::optional<std::string> floorText;
};

// Gives a reference into the set, so a case can edit the floor in place; a mistyped id throws and
// does not pass unnoticed.
TQ_Floor& Floor(CatalogSet& s, int id) {
    for (auto& f : s.floors)
        if (f.id == id) return f;
    throw std::out_of_range("no floor");
}

}  // namespace

TEST(TQCatalogCheckTest, AWellFormedSetPasses) {
    CatalogSet set;
    EXPECT_EQ(set.Check(), std::vector<std::string>{});
    // Fifty panes share a folder: id 50 is the last of the first group, 51 the first of the
    // second.
    EXPECT_EQ(TQCatalogCheck::GlassTemplatePath(50), "Glass/Glass1_50/TQ_Glass_50");
    EXPECT_EQ(TQCatalogCheck::GlassTemplatePath(51), "Glass/Glass2_50/TQ_Glass_51");
}

TEST(TQCatalogCheckTest, EachKindOfBreakageIsReported) {
    struct Case {
        std::string name;
        std::function<void(CatalogSet&)> breakIt;
        std::string expected;
    };
    std::vector<Case> cases{
        {"duplicate id", [](CatalogSet& s) { s.floors.push_back(s.floors.front()); },
         "floor 1: id used more than once"},
        {"no tutorial floor",
         [](CatalogSet& s) {
             std::erase_if(s.floors, [](const TQ_Floor& f) { return f.id == 48; });
             // The old levels named floor 48, so one without it takes their place: three floors of
             // 2 holes make 6.
             s.levels = {{1, {1, 2, 3}, 6}};
         },
         "no floor with id 48"},
        {"too few Middle floors",
         [](CatalogSet& s) {
             std::erase_if(s.floors, [](const TQ_Floor& f) {
                 // Floor 5 is the Middle floor kept, because level 1 names it.
                 return f.type == TQ_Floor::SizeType::Middle && f.id != 5;
             });
         },
         "needs 2 floor(s) of size type Middle, the catalogue has 1"},
        {"no template", [](CatalogSet& s) { Floor(s, 3).glasses[0].id = 7; },
         "floor 3, pane 0 (id 7): no pane template"},
        {"hole count", [](CatalogSet& s) { Floor(s, 4).holeCount = 5; },
         "floor 4: holeCount 5 but its panes have 2 holes"},
        {"bad border", [](CatalogSet& s) { s.templates[1] = GlassTemplate(1, 2, "TQGlass/rim"); },
         "pane template Glass/Glass1_50/TQ_Glass_1: \"Body/Border\" sprite name does not contain \"border\""},
        {"one-hole tutorial pane",
         [](CatalogSet& s) {
             // Pane 2 keeps one hole. The floor's holeCount follows it and the new level does not
             // use floor 48, so the counts still agree and the tutorial rule is the one broken.
             s.templates[2] = GlassTemplate(2, 1);
             Floor(s, 48).holeCount = 1;
             s.levels = {{1, {1, 5, 9}, 6}};
         },
         "floor 48: the tutorial needs a first pane with at least two holes"},
        {"level names a missing floor", [](CatalogSet& s) { s.levels[0].floors.push_back(999); },
         "level 1: floor 999 does not exist"},
        {"level holes not a multiple of 3",
         [](CatalogSet& s) {
             // The count is true, as floor 1 has 2 holes, so the multiple-of-3 rule is tested by
             // itself; the case after it has a multiple of 3 that is untrue.
             s.levels[1] = {2, {1}, 2};
         },
         "level 2: holeCount 2 is not a positive multiple of 3"},
        {"level holes untrue", [](CatalogSet& s) { s.levels[1].holeCount = 6; },
         "level 2: holeCount 6 but its floors have 3 holes"},
        {"bad version", [](CatalogSet& s) { s.version = "v1"; },
         "base version: Config/cfg_verion is not one decimal"},
        {"undecodable floors", [](CatalogSet& s) { s.floorText = "%%%"; },
         "Config/Floors/Floors1_100.json: catalogue text is not valid Base64"},
    };
    for (auto& c : cases) {
        CatalogSet set;
        c.breakIt(set);
        auto problems = set.Check();
        // One breakage may lead to further problems, so the expected text only has to be among
        // them.
        bool found = std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
            return p.find(c.expected) != std::string::npos;
        });
        EXPECT_TRUE(found) << c.name << ": got " << ::testing::PrintToString(problems);
    }
}
