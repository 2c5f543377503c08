#include "bot/Report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace torqly {
namespace {

nlohmann::json Game(int score, int boxesDone, const char* result, std::vector<int> onBoard) {
    return {{"score", score},         {"seconds", score / 10.0},   {"taps", score / 2},
            {"relives", 1},           {"floors", {1, 2, 3, 4, 5}}, {"boxes", {0, 1, 1, 2}},
            {"boxesDone", boxesDone}, {"result", result},          {"onBoard", onBoard},
            {"bot", "quick"}};
}

ReportInput Input() {
    ReportInput in;
    in.settings = {{"games", 4}, {"seed", 1}, {"tapInterval", 0.25}, {"bots", {"quick", "patient"}}};
    in.games["quick"] = {Game(10, 0, "over", {3, 4}), Game(20, 2, "over", {4, 5}), Game(30, 2, "won", {}),
                         Game(40, 5, "over", {4})};
    return in;
}

TEST(ReportTest, DistributionsCurvesAndDeathsOfTheGames) {
    nlohmann::ordered_json r = BuildReport(Input());
    const auto& q = r["bots"]["quick"];
    EXPECT_EQ(q["games"], 4);
    EXPECT_EQ(q["score"], nlohmann::ordered_json::parse(
                              R"({"min":10.0,"p10":13.0,"median":25.0,"mean":25.0,"p90":37.0,"max":40.0})"));
    EXPECT_EQ(q["floorsCleared"]["median"], 3.5);  // 5 dealt, 0 to 2 still on the board
    EXPECT_EQ(q["colors"]["max"], 3.0);
    EXPECT_EQ(q["results"], nlohmann::ordered_json::parse(R"({"over":3,"won":1})"));
    // Deaths count lost games only; the survival curve counts every game.
    EXPECT_EQ(q["deathsByBoxes"], nlohmann::ordered_json::parse("[[0,1],[2,1],[5,1]]"));
    EXPECT_EQ(q["survival"], nlohmann::ordered_json::parse("[[0,1.0],[1,0.75],[3,0.25],[6,0.0]]"));
    EXPECT_EQ(q["deathsByFloor"], nlohmann::ordered_json::parse("[[3,1],[4,3],[5,1]]"));
    // A bot without games still has its section, so reports of the same settings compare.
    EXPECT_EQ(r["bots"]["patient"]["games"], 0);
    EXPECT_FALSE(r.contains("run"));
}

TEST(ReportTest, DoesNotDependOnTheOrderGamesFinished) {
    ReportInput shuffled = Input();
    std::mt19937 rng(5);
    std::shuffle(shuffled.games["quick"].begin(), shuffled.games["quick"].end(), rng);
    EXPECT_EQ(BuildReport(shuffled), BuildReport(Input()));
}

TEST(ReportTest, PageEmbedsItsPlotsAsPng) {
    ReportInput in = Input();
    std::string html = ReportHtml(BuildReport(in), in);
    std::size_t plots = 0;
    for (std::size_t at = html.find("data:image/png;base64,iVBORw0KGgo"); at != std::string::npos;
         at = html.find("data:image/png;base64,iVBORw0KGgo", at + 1))
        ++plots;
    EXPECT_EQ(plots, 4u);                             // survival, deaths per floor, score, game length
    EXPECT_EQ(html.find("http"), std::string::npos);  // nothing to fetch
}

}  // namespace
}  // namespace torqly
