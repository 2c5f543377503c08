#include "ads/OutsideServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "ads/ADMgr.h"
#include "ads/RewardAdNtf.h"
#include "analytics/AnalyUtil.h"
#include "analytics/AnalyticsServices.h"
#include "analytics/PALog.h"
#include "analytics/VelmoAnaly.h"
#include "config/DeployConfig.h"
#include "config/ID.h"
#include "engine/Application.h"
#include "engine/net/HttpClient.h"
#include "framework/Framework.h"
#include "platform/ads/DesktopAdSdk.h"
#include "platform/analytics/IAttributionSdk.h"
#include "platform/analytics/IProductAnalyticsSdk.h"
#include "support/ClosedPort.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

using namespace torqly;

namespace {

using testsupport::ClosedPort;

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Framework, HTTP client and deploy config are process-wide, so the destructor resets them and the
// next test starts afresh. The services are uninstalled before the things they run on are reset.
class OutsideServicesTest : public testsupport::EngineFixture {
protected:
    OutsideServicesTest() {
        quorin::Framework::ResetForTests();
        quorin::Framework::Init();
        engine::HttpClient::ResetDefault();
        // Looks the client up anew on each frame, so the hook never holds on to one that a reset
        // has replaced.
        eng().AddHook(engine::FramePhase::Update, [] { engine::HttpClient::Default().Update(); }).Release();
        engine::Application::SetPersistentDataPath(data.path());
    }
    ~OutsideServicesTest() override {
        UninstallOutsideServices();
        engine::HttpClient::ResetDefault();
        DeployConfig::ResetForTests();
        quorin::Framework::ResetForTests();
    }
    // Counts game time at 60 frames a second, so Run(3) is 180 frames. Sockets and worker threads
    // need real time too: the pause on every fourth frame adds 45 sleeps of at least 0.5 ms, about
    // 22.5 ms, to those three seconds.
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            Frame();
            if (i % 4 == 0) std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }

    testsupport::TempDir data;
    // Kept apart from data, because the search at the end covers the data folder alone.
    testsupport::TempDir config;
};

TEST_F(OutsideServicesTest, NoSecretReachesALogLineOrAFileOfTheDataFolder) {
    std::map<std::string, std::string> secrets = {
        {"TORQLY_VELMO_ANA_SECRET_", "Velmo0Secret0Value0000000000000A"},
        {"TORQLY_VELMO_ANA_KEY_", "Velmo0AppKey0001"},
        {"TORQLY_MED_KEY_", std::string(80, 'k') + "MedKey"},
        {"TORQLY_ATTR_KEY_", "Attr0Developer0Key0001"},
    };
    std::string closed = "http://127.0.0.1:" + std::to_string(ClosedPort());
    std::string file = (config.path() / "deploy.json").string();
    std::ofstream(file) << nlohmann::json{{"VELMO_ANA_URL_", closed},
                                          {"PA_URL_", closed},
                                          {"desktopAds",
                                           {{"initDelay", 0.2}, {"fillRate", 1}, {"countdownSeconds", 1}}}}
                               .dump();
    std::string error;
    ASSERT_TRUE(DeployConfig::Init(
        file,
        [&](const std::string& name) -> std::optional<std::string> {
            if (auto it = secrets.find(name); it != secrets.end()) return it->second;
            return std::nullopt;
        },
        error))
        << error;
    bool socialUp = true;
    InstallOutsideServices(eng(), true, {[] {}, [&] { return socialUp; }});
    StartAds();

    auto* attribution = AnalyticsServices::attribution();
    attribution->Init(ID::ATTR_KEY_, ID::APPLE_ID_, nullptr);
    attribution->Start();
    auto* pa = AnalyticsServices::productAnalytics();
    pa->Start(ID::PA_ID_R_, ID::PA_URL_, platform::IProductAnalyticsSdk::Mode::Normal, "UTC");
    VelmoAnaly::UserLogin_("0000", "1", 2);
    PALog::Track("game_start", {{"mission", 1}});
    AnalyUtil::Log("buy_credit", AnalyUtil::TextMap{{"n", "1"}});
    VelmoAnaly::PurchaseWorth_(1, 1, 0.99f, "p", "n");
    Run(3);
    ASSERT_TRUE(ADMgr::ShowAD(AdType::Reward, std::make_shared<RewardAdNtf>(), ADFrom::Test));
    Run(0.5);
    InstalledAdSdk()->CloseShownAd();
    Run(12);

    EXPECT_FALSE(log.Entries().empty());
    for (const auto& [name, secret] : secrets) {
        for (const auto& entry : log.Entries())
            EXPECT_EQ(entry.message.find(secret), std::string::npos) << name << " in " << entry.message;
        for (const auto& f : std::filesystem::recursive_directory_iterator(data.path())) {
            if (!f.is_regular_file()) continue;
            EXPECT_EQ(ReadAll(f.path()).find(secret), std::string::npos) << name << " in " << f.path();
        }
        for (const std::string& call : InstalledAdSdk()->calls())
            EXPECT_EQ(call.find(secret), std::string::npos) << name << " in " << call;
    }
    // The services did write their records there.
    EXPECT_TRUE(std::filesystem::exists(data.path() / "services" / "analytics" / "events.jsonl"));
    EXPECT_TRUE(std::filesystem::exists(data.path() / "services" / "attribution" / "events.jsonl"));
}

}  // namespace
