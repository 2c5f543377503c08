/*
 * Runs the start-up catalogue check twice on one data folder, against a loopback server that
 * answers slowly. The server offers the app's own bundled catalogues under a higher version, so
 * the first launch must fetch them and the second must find them stored. Launch clears the state
 * held in memory but leaves the folder alone, which makes the second call behave like a new start
 * of the app.
 */
#include "app/CatalogStart.h"

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "config/ID.h"
#include "data/records/PlayerData.h"
#include "engine/Application.h"
#include "engine/Resources.h"
#include "engine/net/HttpClient.h"
#include "engine/store/KeyValueStore.h"
#include "framework/Framework.h"
#include "rules/ResUpCtrl.h"
#include "rules/TQCatalogCodec.h"
#include "rules/TQConfig.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"

namespace {

using namespace torqly;

class CatalogStartTest : public testsupport::EngineFixture {
protected:
    CatalogStartTest() {
        quorin::Framework::ResetForTests();
        TQConfig::Clear();
        auto root = engine::Resources::Root();
        std::int64_t base = TQConfig::ReadBaseVersion(root);
        std::string floors = TQCatalogCodec::ReadResourceText(root, TQConfig::FLOORS_PATH);
        std::string levels = TQCatalogCodec::ReadResourceText(root, TQConfig::LEVELS_PATH);
        // Every answer takes a while, as a far server's would.
        auto serve = [](std::string body) {
            // The body is captured by value because the handler runs long after the constructor's
            // strings are gone.
            return [body](const httplib::Request&, httplib::Response& res) {
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                res.set_content(body, "application/octet-stream");
            };
        };
        // One above the bundled version makes the manifest count as newer: a base of 5 would be
        // offered as 6. The file addresses are built before Start, so the server must know its
        // port by then.
        nlohmann::json manifest = {{"version", base + 1},
                                   {"min_app_version", 2},
                                   {"url_floor", {server.Url("/files/Floors.json")}},
                                   {"url_level", {server.Url("/files/Levels.json")}}};
        server.server().Get("/torqlyapp/develop/screw_cfg.json", serve(manifest.dump()));
        server.server().Get("/files/Floors.json", serve(floors));
        server.server().Get("/files/Levels.json", serve(levels));
        server.Start();
        ID::URL_CFG_ = server.Url("/torqlyapp/develop/screw_cfg.json");
        engine::Application::SetPersistentDataPath(dir.path());
        // As the app does: the client moves its transfers on every frame.
        eng().AddHook(engine::FramePhase::Update, [] { engine::HttpClient::Default().Update(); }).Release();
    }
    ~CatalogStartTest() override {
        // The client goes before the server, so no transfer is left waiting on it while it stops.
        engine::HttpClient::ResetDefault();
        server.Stop();
        PlayerData::Reset();
        engine::KeyValueStore::ResetDefault();
        ID::ResetToDefaults();
        TQConfig::Clear();
        quorin::Framework::ResetForTests();
    }

    // One launch on the data folder: frames until the first game could start.
    int Launch() {
        PlayerData::Reset();
        engine::KeyValueStore::ResetDefault();
        EXPECT_TRUE(engine::KeyValueStore::OpenDefault(dir.str()));
        TQConfig::Clear();
        // The callback writes to this local, so it must not fire after Launch has returned.
        bool ready = false;
        auto ctrl = StartCatalogCheck(eng(), [&] { ready = true; });
        int frames = 0;
        // The cap turns a check that never finishes into a failed expectation instead of a hang.
        while (!ready && frames < 100000) {
            Frame();
            ++frames;
        }
        EXPECT_TRUE(ready);
        return frames;
    }

    testsupport::TempDir dir;
    testsupport::LoopbackServer server;
};

TEST_F(CatalogStartTest, HeadlessLaunchesWaitForTheCheckInFewFramesAndTheNextReadsTheCache) {
    // The frame count matters: if headless frames raced ahead of the transfers, the 0.3 s of
    // answers would use up far more frames than the limit below allows.
    int frames = Launch();
    EXPECT_TRUE(log.Contains("[ResUpCheck] Use Remote Config"));
    EXPECT_TRUE(log.Contains("[App] catalogues ready: "));
    EXPECT_FALSE(TQConfig::floors().empty());
    // Two answers of 0.15 s in a row are about 18 frames of 1/60 s.
    EXPECT_LE(frames, 60);

    // Drops the first launch's lines, so the match below can only come from the second.
    log.Clear();
    Launch();
    EXPECT_TRUE(log.Contains("[ResUpCheck] Use Local Config"));
    EXPECT_FALSE(TQConfig::levels().empty());
}

}  // namespace
