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
