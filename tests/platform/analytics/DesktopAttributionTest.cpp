#include "platform/analytics/DesktopAttribution.h"

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/JsonLines.h"
#include "support/TempDir.h"

namespace {

using platform::DesktopAttribution;

// Keeps the successful answers; the other callbacks are dropped, so a failure would show as
// missing data.
struct Listener : platform::IConversionListener {
    std::vector<std::string> data;
    void OnAttributionData(const std::string& d) override { data.push_back(d); }
    void OnAttributionDataFail(const std::string&) override {}
    void OnAppOpenAttribution(const std::string&) override {}
    void OnAppOpenAttributionFail(const std::string&) override {}
};

TEST(DesktopAttributionTest, AStableDeviceIdAfterADelayAndOrganicConversionData) {
    testsupport::TempDir dir;
    Listener listener;
    std::string id;
    {
        DesktopAttribution a(dir.path());
        a.Init("devkey", "abc", &listener);
        a.Start();
        // Asked for before the id exists: the request has to wait for the delay instead of being
        // lost.
        a.GetConversionData("GameMain");
        a.Tick(DesktopAttribution::ID_DELAY / 2);
        EXPECT_EQ(a.GetAttributionId(), "");
        EXPECT_TRUE(listener.data.empty());
        a.Tick(DesktopAttribution::ID_DELAY);
        id = a.GetAttributionId();
        EXPECT_EQ(id.size(), 36u);
        a.Tick(1);
        ASSERT_EQ(listener.data.size(), 1u);  // once per request
        nlohmann::json d = nlohmann::json::parse(listener.data[0]);
        EXPECT_EQ(d["af_status"], "Organic");
        EXPECT_EQ(d["is_first_launch"], true);
        std::map<std::string, std::string> values = {{"af_revenue", "0.990000"}};
        a.SendEvent("af_purchase", &values);
        a.SendEvent("open", nullptr);
        ASSERT_EQ(a.events().size(), 2u);
        EXPECT_EQ(a.events()[0].values, values);
    }
    auto lines = platform::JsonLines::ReadLines(dir.path() / "events.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "af_purchase");
    // The key given to Init must not reach the file.
    for (const auto& line : lines)
        EXPECT_EQ(line.find("devkey"), std::string::npos);

    // No Init here, so the id can come only from what the first instance stored.
    DesktopAttribution next(dir.path());
    next.Start();
    next.Tick(DesktopAttribution::ID_DELAY);
    EXPECT_EQ(next.GetAttributionId(), id);
}

TEST(DesktopAttributionTest, AnEmptyOrTornDeviceIdCountsAsNone) {
    for (const char* stored : {"", "1b4e28ba-2fa1"}) {  // a full disk at the first launch; a kill
        testsupport::TempDir dir;
        std::ofstream(dir.path() / "device_id") << stored;
        DesktopAttribution a(dir.path());
        a.Start();
        a.Tick(DesktopAttribution::ID_DELAY);
        ASSERT_EQ(a.GetAttributionId().size(), 36u) << stored;
        std::ifstream in(dir.path() / "device_id");
        std::string kept;
        std::getline(in, kept);
        EXPECT_EQ(kept, a.GetAttributionId());
    }
}

}  // namespace
