/*
 * Checks BaseDialog with rendering in place: which dialog is drawn on top, what an interrupted or
 * curveless animation leaves behind, and how the sample dialog runs with its real assets. The
 * fixture adds an offscreen renderer to the shell, so a test can read a pixel after a frame.
 * Dialogs get plain colours, and the colour in the middle of the picture tells which one lies on
 * top. Renderer, fonts and atlases are shared engine state, which the fixture takes down in a
 * fixed order.
 */
#include "shell/BaseDialog.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/Node.h"
#include "engine/render/Fonts.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "framework/ui/DialogManager.h"
#include "shell/DialogOrder.h"
#include "shell/SampleDialog.h"
#include "shell/ShellFixture.h"

namespace shelltest {
namespace {

using quorin::DialogManager;
using Status = quorin::Dialog::DialogStatus;

// An offscreen frame of 72 x 128 pixels: the dialog root's scaler maps the 720 x 1280 canvas onto it.
class BaseDialogTest : public ShellFixture {
protected:
    BaseDialogTest() {
        render = std::make_unique<engine::RenderSystem>(
            eng(), engine::RenderSettings{.kind = engine::RendererKind::Offscreen, .size = {72, 128}});
    }
    // The scene is emptied first, so that no node still uses the renderer, fonts or atlases when
    // they go. Screen and camera are set back because they are global and the next test would
    // otherwise start with the small picture's values.
    ~BaseDialogTest() override {
        scene().Clear();
        render.reset();
        engine::SpriteAtlas::UnloadAll();
        engine::Text::ClearCache();
        engine::Fonts::UnloadAll();
        engine::Screen::Reset();
        engine::Camera::main().Set({720, 1280}, 1);
    }
    // Half of 72 x 128, the middle of the picture.
    engine::Color Centre() { return render->PixelAt(36, 64); }

    std::unique_ptr<engine::RenderSystem> render;
};

// Each channel may be off by less than 0.02, about five steps of 255, which leaves room for
// rounding to bytes. Alpha is not compared.
bool Near(engine::Color a, engine::Color b) {
    return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
}

TEST_F(BaseDialogTest, DrawingFollowsTheOrderTableWhateverTheOpeningOrder) {
    // One colour per dialog, so the centre pixel names the topmost one. Closing from the top down
    // has to show red, yellow, blue and green, the sorting orders falling from 700 to 0.
    const engine::Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, yellow{1, 1, 0, 1};
    WriteDialog("TQGameDialog", {}, "#00FF00FF");
    WriteDialog("SettingDialog", {}, "#0000FFFF");
    WriteDialog("Relive1Dialog", {}, "#FFFF00FF");
    WriteDialog("FailedDialog", {}, "#FF0000FF");

    // Game-over first, the game screen last: the table decides, not the opening order.
    DialogManager::Open<FailedDialog>();
    DialogManager::Open<Relive1Dialog>();
    DialogManager::Open<SettingDialog>();
    DialogManager::Open<TQGameDialog>();
    Frame();
    EXPECT_TRUE(Near(Centre(), red));
    EXPECT_EQ(DialogManager::GetDialog("TQGameDialog")->canvas()->sortingOrder, 0);
    EXPECT_EQ(DialogManager::GetDialog("FailedDialog")->canvas()->sortingOrder, 700);

    DialogManager::Close<FailedDialog>();
    Frame();
    EXPECT_TRUE(Near(Centre(), yellow));  // the relive dialog is next in the table
    DialogManager::Close<Relive1Dialog>();
    Frame();
    EXPECT_TRUE(Near(Centre(), blue));  // settings over the game screen
    DialogManager::Close<SettingDialog>();
    Frame();
    EXPECT_TRUE(Near(Centre(), green));
    // The order is the index times 100: SettingDialog with 300 sits at index 3 and FailedDialog
    // with 700 at index 7.
    for (std::size_t i = 0; i < torqly::DialogOrder::order.size(); ++i)
        EXPECT_EQ(torqly::DialogOrder::SortingOrderOf(torqly::DialogOrder::order[i]),
                  static_cast<int>(i) * 100);
}

TEST_F(BaseDialogTest, AnimationCutShortStartsTheNextShowingFromTheTemplateLayout) {
    WriteDialog("SettingDialog", {{"isPlayOpenAnimation", true}, {"isDestroyOnClose", false}});
    torqly::BaseDialog* d = DialogManager::Open<SettingDialog>();
    Advance(0.1);
    EXPECT_LT(d->content()->localScale.x, 0.99f);
    d->node()->SetActive(false);  // hidden mid pop-in
    EXPECT_EQ(d->dialogStatus(), Status::Disable);
    EXPECT_FLOAT_EQ(d->content()->localScale.x, 1);
    Advance(0.5);  // the dropped pop-in reports nothing
    EXPECT_EQ(d->dialogStatus(), Status::Disable);

    EXPECT_EQ(DialogManager::Open<SettingDialog>(), d);
    // The full scale, not the smaller one the cut pop-in had reached; otherwise the dialog would
    // shrink a little with such a showing.
    EXPECT_FLOAT_EQ(d->originScale.x, 1);
    EXPECT_EQ(d->dialogStatus(), Status::Opening);
    Advance(0.45);
    EXPECT_EQ(d->dialogStatus(), Status::Opened);
    EXPECT_FLOAT_EQ(d->content()->localScale.x, 1);
}

TEST_F(BaseDialogTest, AMissingCurveIsReadAndLoggedOnceAndTheDialogsStillAnimate) {
    WriteAsset("Curve/_CurveOpen.json", "not a curve");
    WriteAsset("Curve/_CurveClose.json", "not a curve");
    WriteDialog("SettingDialog",
                {{"isPlayOpenAnimation", true}, {"isPlayCloseAnimation", true}, {"isDestroyOnClose", false}});
    // The dialog is kept, so the three showings use one object. The animations must run to their
    // end without the curve files, and a failed read must be remembered, or the log would hold
    // three entries for a curve.
    for (int showing = 0; showing < 3; ++showing) {
        torqly::BaseDialog* d = DialogManager::Open<SettingDialog>();
        EXPECT_EQ(d->dialogStatus(), Status::Opening);
        Advance(0.45);
        EXPECT_EQ(d->dialogStatus(), Status::Opened);
        d->Close();
        EXPECT_EQ(d->dialogStatus(), Status::Closing);
        Advance(0.3);
        EXPECT_EQ(d->dialogStatus(), Status::Closed);
    }
    EXPECT_EQ(log.CountContaining("Curve/_CurveOpen"), 1);
    EXPECT_EQ(log.CountContaining("Curve/_CurveClose"), 1);
}

// The sample dialog as the sample scene shows it: real atlas and fonts, pop-in done by frame 30.
TEST_F(BaseDialogTest, SampleDialogPopsInAndClosesWithItsButton) {
    UseRealAssets();
    torqly::SampleDialog* d = DialogManager::Open<torqly::SampleDialog>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(Sounding("popup"), 1);
    d->SetText("Hello", "World");
    EXPECT_EQ(d->message->text, "World");
    EXPECT_EQ(d->canvas()->sortingOrder, 800);  // above every game dialog
    for (int frame = 1; frame < 30; ++frame)
        Frame();
    EXPECT_EQ(d->dialogStatus(), Status::Opened);
    EXPECT_FLOAT_EQ(d->content()->localScale.x, 1);

    // The dialog is destroyed after its closing animation, so only this reference may be asked at
    // the end, not d.
    engine::Ref<quorin::Dialog> ref = d;
    ASSERT_TRUE(d->closeBtn);
    // The tap is only queued here; the next frame delivers it to the button.
    engine::Input::InjectTap(*d->closeBtn->node());
    Frame();
    EXPECT_EQ(d->dialogStatus(), Status::Closing);
    EXPECT_EQ(Sounding("click"), 1);
    Advance(0.3);
    EXPECT_FALSE(ref);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace shelltest
