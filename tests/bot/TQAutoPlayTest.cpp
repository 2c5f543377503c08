#include "bot/TQAutoPlay.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "support/EngineFixture.h"

namespace torqly {
namespace {

class TQAutoPlayTest : public testsupport::EngineFixture {};

// The summary counts every error line since the bot was made (the start of the process), also those
// logged while the game was still being installed, before the bot joined the frame.
TEST_F(TQAutoPlayTest, CountsErrorLinesFromItsCreation) {
    TQAutoPlay bot({});
    engine::Log::Error("[Test] before the first frame");
    engine::Log::Warning("[Test] not an error");
    bot.Attach(eng());
    engine::Log::Error("[Test] during play");
    auto summary = nlohmann::json::parse(bot.Summary());
    EXPECT_EQ(summary["errors"], 2);
}

}  // namespace
}  // namespace torqly
