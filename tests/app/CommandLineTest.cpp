#include "app/CommandLine.h"

#include <gtest/gtest.h>

using torqly::ParseCommandLine;

TEST(CommandLineTest, ParsesEveryFlag) {
    std::string error;
    auto cl = ParseCommandLine({"--headless", "--frames", "30", "--screenshot", "out.png", "--size",
                                "1080x1920", "--data-dir", "/tmp/d", "--demo", "--deploy", "deploy.json"},
                               error);
    ASSERT_TRUE(cl) << error;
    EXPECT_TRUE(cl->headless);
    EXPECT_TRUE(cl->demo);
    EXPECT_EQ(cl->frames, 30);
    EXPECT_EQ(cl->screenshot, "out.png");
    EXPECT_EQ(cl->width, 1080);
    EXPECT_EQ(cl->height, 1920);
    EXPECT_EQ(cl->dataDir, "/tmp/d");
    EXPECT_EQ(cl->deploy, "deploy.json");
}

TEST(CommandLineTest, TheJourneyIsPlayedByTheBot) {
    std::string error;
    auto cl = ParseCommandLine({"--journey", "--autoplay", "3"}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_TRUE(cl->journey);
    EXPECT_EQ(cl->autoplay, 3);
    EXPECT_FALSE(ParseCommandLine({"--headless"}, error)->journey);
}

TEST(CommandLineTest, RejectsBadArguments) {
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"},        {"--frames", "0"}, {"--frames", "3x"},   {"--size", "720"},
        {"--size", "10x10"}, {"--bogus"},       {"--screenshot", ""}, {"--data-dir", ""},
        {"--deploy"},        {"--journey"},  // a bot flag: nothing to play it without --autoplay
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(ParseCommandLine(args, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(CommandLineTest, ParsesTheBotTools) {
    std::string error;
    auto report = ParseCommandLine({"--headless", "--autoplay", "100", "--jobs", "8", "--report", "out",
                                    "--shard", "2/5", "--bot", "quick,patient", "--seed", "7"},
                                   error);
    ASSERT_TRUE(report) << error;
    EXPECT_EQ(report->jobs, 8);
    EXPECT_EQ(report->report, "out");
    EXPECT_EQ(report->shard, 2);
    EXPECT_EQ(report->shards, 5);
    EXPECT_EQ(report->bots, (std::vector<std::string>{"quick", "patient"}));
    auto merge = ParseCommandLine({"--merge-reports", "all", "a", "b", "--headless"}, error);
    ASSERT_TRUE(merge) << error;
    EXPECT_EQ(merge->mergeOut, "all");
    EXPECT_EQ(merge->mergeDirs, (std::vector<std::string>{"a", "b"}));
    auto replay = ParseCommandLine({"--replay", "log.jsonl", "--game", "3"}, error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->replay, "log.jsonl");
    EXPECT_EQ(replay->replayGame, 3);
    EXPECT_FALSE(replay->sizeGiven);
}

TEST(CommandLineTest, RejectsBotToolFlagsOutOfPlace) {
    const std::vector<std::vector<std::string>> bad = {
        {"--bot", "clever"},
        {"--bot", "quick,quick"},
        {"--autoplay", "5", "--bot", "quick,patient"},  // several bots only in a report
        {"--autoplay", "5", "--jobs", "2"},
        {"--autoplay", "5", "--report", "out"},  // a report runs headless
        {"--headless", "--autoplay", "5", "--report", "out", "--shard", "2/2"},
        {"--headless", "--autoplay", "5", "--report", "out", "--shard", "1"},
        {"--game", "1"},
        {"--replay", "log.jsonl", "--autoplay", "1"},
        {"--merge-reports", "out"},
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(ParseCommandLine(args, error)) << args[0] << " " << args[1];
        EXPECT_FALSE(error.empty());
    }
}
