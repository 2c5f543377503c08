#include "bot/GameLog.h"

#include <gtest/gtest.h>

namespace torqly {
namespace {

nlohmann::ordered_json Line() {
    return nlohmann::ordered_json::parse(R"({"game":1,"seed":77,"mode":"endless","guide":true,"score":90,
        "best":90,"taps":2,"relives":0,"floors":[1],"boxes":[0],"result":"over","seconds":1.5,
        "version":3,"app":2,"catalog":"00ff","bot":"quick","tapInterval":0.25,"size":"1080x2400",
        "layout":"phone","adCount":2,"ads":{"seed":1},"input":[[0,1.5,-2],[30,0,0],[30,4,4]]})");
}

TEST(GameLogTest, ReadsWhatAReplayNeeds) {
    std::string error;
    auto g = ParseReplayLine(Line().dump(), error);
    ASSERT_TRUE(g) << error;
    EXPECT_EQ(g->seed, 77);
    EXPECT_TRUE(g->guide);
    EXPECT_FALSE(g->level);
    EXPECT_EQ(g->width, 1080);
    EXPECT_EQ(g->height, 2400);
    EXPECT_EQ(g->adCount, 2);
    ASSERT_EQ(g->input.size(), 3u);
    EXPECT_EQ(g->input[1].frame, 30);
    EXPECT_DOUBLE_EQ(g->input[0].x, 1.5);
    EXPECT_DOUBLE_EQ(g->input[0].y, -2);
}

TEST(GameLogTest, RefusesLinesItCannotReplayExactly) {
    struct Case {
        const char* member;
        nlohmann::ordered_json value;  // null: the member is removed
        const char* says;
    };
    const Case cases[] = {
        {"version", nullptr, "no \"version\""},
        {"version", 1, "log version 1"},
        {"version", 2, "log version 2"},
        {"app", 3, "app version 3"},
        {"seed", "77", "\"seed\""},
        {"mode", "arcade", "\"mode\""},
        {"size", "1080x", "\"size\""},
        {"size", "1080x2400x2", "\"size\""},
        {"adCount", 0, "\"adCount\""},
        {"ads", nullptr, "\"ads\""},
        {"input", nlohmann::ordered_json::parse("[[30,0,0],[0,1,1]]"), "frame order"},
        {"input", nlohmann::ordered_json::parse("[[0,1]]"), "[frame, x, y]"},
        {"result", nullptr, "\"result\""},
    };
    for (const Case& c : cases) {
        nlohmann::ordered_json line = Line();
        if (c.value.is_null())
            line.erase(c.member);
        else
            line[c.member] = c.value;
        std::string error;
        EXPECT_FALSE(ParseReplayLine(line.dump(), error)) << c.member;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.member << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(ParseReplayLine("{\"game\":1,", error));
    EXPECT_FALSE(ParseReplayLine("[1,2]", error));
}

TEST(GameLogTest, PadLayoutBelowOneToOnePointSeven) {
    EXPECT_EQ(ScreenLayout(720, 1280), "phone");
    EXPECT_EQ(ScreenLayout(1080, 2400), "phone");
    EXPECT_EQ(ScreenLayout(1440, 2560), "phone");
    EXPECT_EQ(ScreenLayout(1536, 2048), "pad");
}

}  // namespace
}  // namespace torqly
