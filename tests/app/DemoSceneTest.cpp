/*
 * Instantiates the demo scene's template and drives it with injected taps, checking the click
 * count, the label that shows it and the spinner's movement over time. The component is registered
 * and the event system installed before the template is created, and the shared input state is
 * reset after the test.
 */
#include "app/DemoScene.h"

#include <gtest/gtest.h>

#include "engine/ComponentRegistry.h"
#include "engine/Resources.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"

namespace {

class DemoSceneTest : public testsupport::EngineFixture {
protected:
    DemoSceneTest() {
        engine::ComponentRegistry::Register<torqly::DemoScene>();
        engine::EventSystem::Install(eng());
    }
    ~DemoSceneTest() override {
        engine::EventSystem::Reset();
        engine::Input::Reset();
    }
};

TEST_F(DemoSceneTest, ButtonCountsTapsAndTheSpinnerMoves) {
    engine::Node* root = engine::Resources::Instantiate(torqly::DemoScene::TEMPLATE);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    auto* demo = root->GetComponent<torqly::DemoScene>();
    ASSERT_NE(demo, nullptr);
    Frame();
    engine::Node* spinner = root->Find("Spinner");
    float startX = spinner->anchoredPosition.x;

    // Each tap gets its own frame, so the two are handled in turn and bring the count to 2.
    engine::Input::InjectTap(*root->Find("Panel/Button"));
    Frame();
    engine::Input::InjectTap(*root->Find("Panel/Button"));
    Frame();
    EXPECT_EQ(demo->clicks(), 2);
    EXPECT_EQ(root->Find("Panel/Counter")->GetComponent<engine::Text>()->text, "Clicks: 2");

    Advance(0.5);
    EXPECT_GT(spinner->anchoredPosition.x, startX + 10);
}

}  // namespace
