#include "framework/net/NetworkWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/net/HttpClient.h"
#include "framework/FrameworkFixture.h"
#include "framework/net/RequestKit.h"
#include "support/LoopbackServer.h"

namespace {

using quorin::NetworkWait;
using quorin::RequestKit;
using SteadyClock = std::chrono::steady_clock;

class NetworkWaitTest : public frameworktest::FrameworkFixture {
protected:
    NetworkWaitTest() {
        _server.server().Get("/late", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            res.set_content("late", "text/plain");
        });
        _server.Start();
        // What a headless app does each frame: move the transfers on, then wait for the network.
        eng().AddHook(engine::FramePhase::Update, [] {
            engine::HttpClient::Default().Update();
            NetworkWait::WaitForProgress(engine::HttpClient::Default(), 1.0 / 60);
        });
    }
    ~NetworkWaitTest() override {
        engine::HttpClient::ResetDefault();
        _server.Stop();
    }

    testsupport::LoopbackServer _server;
};

TEST_F(NetworkWaitTest, HeadlessFramesKeepPaceWithAnAwaitedRequest) {
    auto hold = NetworkWait::Begin();
    bool done = false;
    RequestKit::Default().DoGet(
        _server.Url("/late"), [&](bool ok, const std::string&) { done = ok; }, 0);
    int frames = 0;
    while (!done && frames < 10000) {
        Frame();
        ++frames;
    }
    ASSERT_TRUE(done);
    // 0.3 s of real time at one frame time per frame is about 18 frames, far from the thousands an
    // unpaced virtual clock would spend.
    EXPECT_LE(frames, 60);
    EXPECT_GE(frames, 5);
}

TEST_F(NetworkWaitTest, FramesRunAtOnceWithoutAHoldOrWithNothingInFlight) {
    std::atomic<bool> done = false;
    RequestKit::Default().DoGet(
        _server.Url("/late"), [&](bool, const std::string&) { done = true; }, 0);
    auto start = SteadyClock::now();
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_FALSE(done);  // nobody waited for it

    engine::HttpClient::Default().WaitIdle(5);
    auto hold = NetworkWait::Begin();
    for (int i = 0; i < 60; ++i)
        Frame();
    // Waiting a frame time in each of the 120 frames would take 2 s.
    EXPECT_LT(std::chrono::duration<double>(SteadyClock::now() - start).count(), 1.2);
}

}  // namespace
