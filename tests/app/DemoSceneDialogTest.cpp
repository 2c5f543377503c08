/*
 * Opens the sample scene and checks its state after 30 frames: the dialog has finished opening
 * through the dialog manager, and one toast is showing. The fixture registers the component types
 * and installs the node factory first, because the scene and what it opens are built from
 * templates. Everything it sets up is process-wide, so the destructor takes it down again for the
 * next test.
 */
#include <gtest/gtest.h>

#include "app/DemoScene.h"
#include "engine/ComponentRegistry.h"
#include "engine/Resources.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"
#include "framework/Framework.h"
#include "framework/audio/AudioManager.h"
#include "framework/audio/AudioSourceCell.h"
#include "framework/pool/NodeFactory.h"
#include "framework/ui/DialogManager.h"
#include "shell/SampleDialog.h"
#include "shell/ShellComponents.h"
#include "shell/ToastItem.h"
#include "shell/ToastMgr.h"
#include "support/EngineFixture.h"

namespace {

// The sample scene wired as the app wires it: the dialog opens through the dialog manager and
// a toast shows.
class DemoSceneDialogTest : public testsupport::EngineFixture {
protected:
    DemoSceneDialogTest() {
        quorin::Framework::ResetForTests();
        engine::Tweens::Reset();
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
        quorin::AudioManager::Init();
    }
    ~DemoSceneDialogTest() override {
        // The nodes go first, while the event system, tweens and framework that they may use are
        // still there.
        scene().Clear();
        engine::EventSystem::Reset();
        engine::Input::Reset();
        engine::Tweens::Reset();
        quorin::Framework::ResetForTests();
    }
};

TEST_F(DemoSceneDialogTest, SampleDialogHasPoppedInByFrameThirtyBesideAToast) {
    ASSERT_NE(engine::Resources::Instantiate(torqly::DemoScene::TEMPLATE), nullptr);
    // At 60 frames a second this is half a virtual second, within which the pop-in has to be over.
    for (int frame = 0; frame < 30; ++frame)
        Frame();
    auto* dialog = quorin::DialogManager::GetDialog<torqly::SampleDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->dialogStatus(), quorin::Dialog::DialogStatus::Opened);
    // A scale of 1 together with the Opened status shows that the animation ended and did not just
    // begin.
    EXPECT_FLOAT_EQ(dialog->content()->localScale.x, 1);
    ASSERT_NE(torqly::ToastMgr::existing(), nullptr);
    std::vector<torqly::ToastItem*> toasts;
    torqly::ToastMgr::existing()->node()->GetComponentsInChildren<torqly::ToastItem>(toasts);
    // GetComponentsInChildren fills the vector passed to it. The size check also guards the index
    // on the next line.
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_FALSE(toasts[0]->isHiding());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
