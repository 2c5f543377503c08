#include "engine/PropertyArchive.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/ComponentRegistry.h"

namespace {

using engine::Component;
using engine::PropertyArchive;
using json = nlohmann::json;

enum class Mood { Calm, Busy };

// Described once; Load and Save come from Component.
class Gauge : public Component {
    TORQLY_COMPONENT(Gauge)

public:
    bool lit = false;
    std::int32_t level = 3;
    float ratio = 0.5f;
    std::string label = "g";
    engine::Vector2 at{1, 2};
    engine::Color tint = engine::Color::white();
    std::vector<engine::Vector2> outline;
    Mood mood = Mood::Calm;
    engine::PoolString hint;  // text a scene object keeps, in pooled memory

    void Properties(PropertyArchive& a) override {
        Component::Properties(a);
        a.Property("lit", lit);
        a.Property("level", level);
        a.Property("ratio", ratio, 0, 1);
        a.Property("label", label);
        a.Property("at", at);
        a.Property("tint", tint);
        a.Property("outline", outline);
        a.Enum("mood", mood, {"Calm", "Busy"});
        a.OptionalProperty("hint", hint, engine::PoolString());
    }
};

TEST(PropertyArchiveTest, OneDescriptionLoadsSavesAndLeavesAbsentMembersAlone) {
    Gauge g;
    g.Load(json::parse(R"({"lit": true, "level": -7, "ratio": 0.25, "label": "fuel", "at": [3, -4],
        "tint": "#10203040", "outline": [[0, 0], [1, 0], [0, 1]], "mood": "Busy", "enabled": false, "other": 1})"));
    json saved;
    g.Save(saved);
    EXPECT_EQ(saved,
              json::parse(R"({"lit": true, "level": -7, "ratio": 0.25, "label": "fuel", "at": [3.0, -4.0],
        "tint": "#10203040", "outline": [[0.0, 0.0], [1.0, 0.0], [0.0, 1.0]], "mood": "Busy", "enabled": false})"));

    Gauge fresh;
    fresh.Load(json::object({{"label", "only"}, {"hint", "a hint longer than a short string"}}));
    json partial;
    fresh.Save(partial);
    EXPECT_EQ(partial["label"], "only");
    EXPECT_EQ(partial["level"], 3);  // absent members keep the field's value
    EXPECT_EQ(partial["hint"], "a hint longer than a short string");
    EXPECT_FALSE(partial.contains("enabled"));  // omitted while at its default
}

TEST(PropertyArchiveTest, MembersOfTheWrongKindOrRangeThrowNamingTheMember) {
    const char* bad[] = {
        R"({"lit": 1})",      R"({"level": 2.5})",     R"({"level": 4294967296})", R"({"level": "3"})",
        R"({"ratio": 1.5})",  R"({"label": 4})",       R"({"at": [1]})",           R"({"at": [1, "2"]})",
        R"({"tint": "red"})", R"({"outline": [[0]]})", R"({"mood": "Sleepy"})",    R"({"enabled": "no"})",
        R"({"hint": 4})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        json p = json::parse(text);
        Gauge g;
        try {
            g.Load(p);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("\"" + p.begin().key() + "\""), std::string::npos)
                << e.what();
        }
    }
}

TEST(PropertyArchiveTest, TextReadAsViewPointsIntoTheSource) {
    json source = json::parse(R"({"name": "a name longer than a short string", "count": 3})");
    PropertyArchive reading = PropertyArchive::Reading(source);
    std::string_view name = "kept";
    std::string_view absent = "kept";
    reading.Property("name", name);
    reading.Property("other", absent);
    EXPECT_EQ(name.data(), source["name"].get_ref<const std::string&>().data());
    EXPECT_EQ(absent, "kept");
    std::string_view count;
    EXPECT_THROW(reading.Property("count", count), std::invalid_argument);

    json target;
    PropertyArchive writing = PropertyArchive::Writing(target);
    writing.Property("name", name);
    EXPECT_EQ(target["name"], "a name longer than a short string");
}

}  // namespace
