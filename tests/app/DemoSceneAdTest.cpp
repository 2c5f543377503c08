/*
 * Plays one rewarded ad in the sample scene from loading to reward, using the desktop ad SDK and
 * real offscreen drawing. The fixture wires the engine, framework and ad services, then the test
 * presses buttons through their onClick events and moves virtual time on. Pixels read before and
 * during the ad show that the card lies above the scene. A renderer exists only around the frames
 * that are read back, so the other frames run without drawing.
 */
#include <gtest/gtest.h>

#include "ads/ADMgr.h"
#include "ads/OutsideServices.h"
#include "app/DemoScene.h"
#include "config/DeployConfig.h"
#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/Resources.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/Framework.h"
#include "framework/audio/AudioManager.h"
#include "framework/pool/NodeFactory.h"
#include "platform/ads/DesktopAdSdk.h"
#include "shell/ShellComponents.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

// The sample scene wired as the app wires it, with the outside services on the desktop ad SDK,
// drawn offscreen.
class DemoSceneAdTest : public testsupport::EngineFixture {
protected:
    DemoSceneAdTest() {
        quorin::Framework::ResetForTests();
        engine::Tweens::Reset();
        engine::Application::SetPersistentDataPath(data.path());
        torqly::DeployConfig::ResetForTests();
        std::string error;
        // Full fill and no load failures take chance out of the loading. The countdown of 1 second
        // sets how long the card keeps its close button hidden, and the waits in the test are
        // chosen around it.
        EXPECT_TRUE(torqly::DeployConfig::ApplyText(
            R"({"desktopAds": {"countdownSeconds": 1, "fillRate": 1, "loadFailureRate": 0}})", "test",
            error));
        engine::ComponentRegistry::Register<torqly::DemoScene>();
        quorin::RegisterAudioComponents();
        torqly::RegisterShellComponents();
        quorin::NodeFactory::Install(
            [](std::string_view path, engine::Node* parent) {
                return engine::Resources::Instantiate(path, parent);
            },
            [](const engine::Node& original, engine::Node* parent) {
                return engine::Resources::Instantiate(original, parent);
            });
        engine::EventSystem::Install(eng());
        quorin::Framework::Init();
        quorin::AudioManager::Init();
        // The first callback only counts its calls, and the test expects exactly one after the
        // reward.
        torqly::InstallOutsideServices(eng(), true, {[this] { ++counterResets; }, [] { return false; }});
        torqly::StartAds();
    }
    // One frame drawn offscreen (drawing every frame would make the test slow).
    void DrawnFrame() {
        render = std::make_unique<engine::RenderSystem>(eng());
        Frame();
    }
    ~DemoSceneAdTest() override {
        // The renderer was built on the engine that the base class provides, so it goes before the
        // rest is taken down.
        render.reset();
        torqly::UninstallOutsideServices();
        torqly::DeployConfig::ResetForTests();
        scene().Clear();
        engine::EventSystem::Reset();
        engine::Input::Reset();
        engine::Tweens::Reset();
        quorin::Framework::ResetForTests();
    }
    // RGB of one screen pixel of the last drawn frame.
    std::array<int, 3> Pixel(int x, int y) {
        std::vector<std::uint8_t> rgba;
        engine::PixelSize size;
        EXPECT_TRUE(render->renderer().ReadPixels(rgba, size));
        // Pixels lie row by row with four bytes each. At a width of 720, Pixel(20, 700) starts at
        // (700 * 720 + 20) * 4 = 2016080. The cast makes the product a size_t, and the fourth
        // byte, alpha, is left out.
        std::size_t at = (static_cast<std::size_t>(y) * size.width + x) * 4;
        return {rgba[at], rgba[at + 1], rgba[at + 2]};
    }
    torqly::DemoScene* Demo() { return scene().Find("DemoScene")->GetComponent<torqly::DemoScene>(); }

    testsupport::TempDir data;
    std::unique_ptr<engine::RenderSystem> render;
    int counterResets = 0;
};

TEST_F(DemoSceneAdTest, TheAdButtonShowsACardAboveEverythingAndItsCloseEarnsAReward) {
    ASSERT_NE(engine::Resources::Instantiate(torqly::DemoScene::TEMPLATE), nullptr);
    // Allows up to 1200 frames for an ad to load and stops as soon as one can be shown.
    for (int frame = 0; frame < 20 * 60 && !torqly::ADMgr::IsCanShowAD(torqly::AdType::Reward); ++frame)
        Frame();
    ASSERT_TRUE(torqly::ADMgr::IsCanShowAD(torqly::AdType::Reward));
    Advance(0.6);  // the sample dialog has popped in
    DrawnFrame();
    // Taken beside the dialog, to be compared with the same pixel once the backdrop is up.
    std::array<int, 3> backgroundBefore = Pixel(20, 700);
    render.reset();

    scene().Find("DemoScene/Panel/AdButton")->GetComponent<engine::Button>()->onClick.Invoke();
    // Long enough for the card to appear, but shorter than the 1 second countdown, so the close
    // button is still inactive below.
    Advance(0.5);
    platform::DesktopAdSdk* sdk = torqly::InstalledAdSdk();
    ASSERT_TRUE(sdk->isShowing());
    DrawnFrame();
    EXPECT_TRUE(
        render->SaveScreenshot(std::filesystem::path(::testing::TempDir()) / "torqly_demo_ad_card.png"));
    // The dim backdrop covers the scene, and the card's panel covers the sample dialog.
    std::array<int, 3> backdrop = Pixel(20, 700);
    EXPECT_LT(backdrop[2], backgroundBefore[2] / 2);
    std::array<int, 3> panel = Pixel(100, 700);
    // The tolerance accepts red from 229 to 245 and, on the next line, blue from 239 to 255, so
    // slight differences in blending do not fail the test.
    EXPECT_NEAR(panel[0], 237, 8);
    EXPECT_NEAR(panel[2], 247, 8);
    engine::Node* close = scene().Find("AdCard/Close");
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->activeSelf());
    render.reset();

    // With the 0.5 s already spent, this takes the card past its countdown.
    Advance(1);
    ASSERT_TRUE(close->activeSelf());
    close->GetComponent<engine::Button>()->onClick.Invoke();
    Advance(0.2);
    EXPECT_FALSE(sdk->isShowing());
    EXPECT_EQ(Demo()->rewards(), 1);
    EXPECT_EQ(scene().Find("DemoScene/Panel/Rewards")->GetComponent<engine::Text>()->text, "Rewards: 1");
    EXPECT_EQ(counterResets, 1);
    EXPECT_FALSE(torqly::ADMgr::IsWaitRewardedAd());
}

}  // namespace
