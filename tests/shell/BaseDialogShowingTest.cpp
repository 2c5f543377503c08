/*
 * Follows one BaseDialog from opening to destruction through DialogManager and checks status,
 * callbacks, scale, sound and sorting order on the way. Templates are written by the test itself,
 * so each case chooses whether the dialog animates and whether it is kept after closing. Time
 * moves only through Advance and Frame, so the states between the start and end of an animation
 * can be looked at. A second test opens a dialog that the order table lacks and checks that
 * nothing of it stays.
 */
#include "shell/BaseDialog.h"

#include <gtest/gtest.h>

#include "engine/Node.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "framework/ui/DialogManager.h"
#include "framework/ui/DialogRoot.h"
#include "shell/DialogOrder.h"
#include "shell/ShellFixture.h"

namespace shelltest {
namespace {

using quorin::Dialog;
using quorin::DialogManager;
using Status = quorin::Dialog::DialogStatus;

// BaseDialogs shown and closed through the dialog manager: animations, sounds and sorting orders.
class BaseDialogShowingTest : public ShellFixture {};

// Opening and closing with and without the animations, and Close refused outside Opened.
TEST_F(BaseDialogShowingTest, StatusFollowsOpenAndCloseWithAndWithoutAnimations) {
    struct Case {
        bool animate;
        bool keep;
    };
    for (Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "animate " << c.animate << " keep " << c.keep);
        WriteDialog("SettingDialog", {{"isPlayOpenAnimation", c.animate},
                                      {"isPlayCloseAnimation", c.animate},
                                      {"isDestroyOnClose", !c.keep}});
        std::vector<std::string> events;
        SettingDialog* d = DialogManager::Open<SettingDialog>();
        ASSERT_NE(d, nullptr);
        // Set after Open has returned, so the two open callbacks run only if a pop-in is still
        // under way.
        d->SetOnOpen([&] { events.push_back("opened"); })
            ->SetOnOpend([&](Dialog* x) { events.push_back(x == d ? "dialogOpened" : "?"); })
            ->SetOnClose([&] { events.push_back("close"); })
            ->SetOnClose([&](Dialog*) { events.push_back("dialogClose"); })
            ->SetOnDisable([&] { events.push_back("disable"); })
            ->SetOnDestroy([&] { events.push_back("destroy"); });
        EXPECT_EQ(d->node()->parent(), quorin::DialogRoot::rectTransform());
        // Sorting orders are the place in the order table times 100, so 300 is place 3.
        EXPECT_EQ(d->canvas()->sortingOrder, 300);
        EXPECT_TRUE(d->canvas()->overrideSorting);
        EXPECT_EQ(LastPlay("popup"), engine::Time::time());

        std::vector<std::string> expected;
        if (c.animate) {
            EXPECT_EQ(d->dialogStatus(), Status::Opening);
            // IsOpened is already true during the pop-in, while Close still needs the status
            // Opened.
            EXPECT_TRUE(d->IsOpened());
            EXPECT_FLOAT_EQ(d->content()->localScale.x, 0.6f);
            d->Close();  // refused while opening
            EXPECT_EQ(d->dialogStatus(), Status::Opening);
            Advance(0.45);
            EXPECT_FLOAT_EQ(d->content()->localScale.x, 1);
            expected = {"opened", "dialogOpened"};  // the list without argument first
        }
        // Without an animation the dialog was open before Open returned, so the callbacks set
        // afterwards waited for a showing that had already begun.
        EXPECT_EQ(d->dialogStatus(), Status::Opened);
        EXPECT_TRUE(d->IsDialogShowing());
        EXPECT_EQ(events, expected);

        // A destroyed dialog makes this reference false, whereas the plain pointer d would dangle.
        engine::Ref<Dialog> ref = d;
        d->Close();
        // The close callbacks run as soon as Close is accepted, before the closing animation; the
        // disable callback waits for its end.
        expected.insert(expected.end(), {"close", "dialogClose"});
        if (!c.animate && c.keep) expected.push_back("disable");  // finished at once: deactivated
        EXPECT_EQ(events, expected);
        if (c.animate) {
            EXPECT_EQ(d->dialogStatus(), Status::Closing);
            EXPECT_FALSE(d->IsDialogShowing());
            d->Close();  // refused while closing
            EXPECT_EQ(events, expected);
            // Half of the closing time: the scale is on its way down. The second 0.15 s finishes
            // the animation.
            Advance(0.15);
            EXPECT_LT(d->content()->localScale.x, 1);
            EXPECT_GT(d->content()->localScale.x, 0.5f);
            Advance(0.15);
        }
        if (c.keep) {
            EXPECT_EQ(d->dialogStatus(), Status::Closed);
            EXPECT_FALSE(d->node()->activeSelf());
            EXPECT_EQ(DialogManager::GetDialog("SettingDialog"), d);
            // The deactivation put the content back as the template has it.
            EXPECT_FLOAT_EQ(d->content()->localScale.x, 1);
            EXPECT_EQ(events.back(), "disable");
            d->Close();  // refused when closed
            EXPECT_EQ(d->dialogStatus(), Status::Closed);
            // A kept dialog would stay in the cache, and the next case would get it back with the
            // old flags instead of building one from the new template.
            engine::Node::Destroy(d->node());
        }
        // Destruction is completed by the next frame, so the reference and the destroy callback
        // are checked after it.
        Frame();
        EXPECT_FALSE(ref);
        EXPECT_EQ(events.back(), "destroy");
        EXPECT_EQ(DialogManager::GetDialog("SettingDialog"), nullptr);
        EXPECT_FALSE(DialogManager::IsDialogShowing());
    }
}

TEST_F(BaseDialogShowingTest, AnUnlistedDialogIsRefusedByTheOrderLookupAndLeavesNothingBehind) {
    WriteDialog("NotListedDialog");
    try {
        DialogManager::Open<NotListedDialog>();
        FAIL() << "expected the order lookup to fail";
    } catch (const torqly::ArgumentOutOfRangeError& e) {
        EXPECT_EQ(e.paramName(), "DialogOrder");
    }
    EXPECT_TRUE(log.Contains("DialogOrder not contain dialog : NotListedDialog"));
    EXPECT_TRUE(DialogManager::CachedNames().empty());
    // The half-built node is gone after a frame at the latest, so the root is searched only then.
    Frame();
    EXPECT_EQ(quorin::DialogRoot::rectTransform()->Find("NotListedDialog"), nullptr);
}

}  // namespace
}  // namespace shelltest
