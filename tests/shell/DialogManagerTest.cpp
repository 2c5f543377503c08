/*
 * Checks DialogManager as the owner of the dialogs: opening by name, class or type object, the
 * cache of built dialogs, the global open and close lists, the stack and the failures. A test
 * writes templates with WriteDialog, opens dialogs from them and moves time on with Frame or
 * Advance. Closing either destroys a dialog or keeps it cached and inactive, depending on its
 * template, and many checks turn on that difference. Destruction takes effect by the next frame,
 * so tests run one before they look for remains.
 */
#include "framework/ui/DialogManager.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/Node.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "framework/ui/DialogRoot.h"
#include "shell/DialogOrder.h"
#include "shell/ShellFixture.h"

namespace shelltest {
namespace {

using quorin::ClassType;
using quorin::Dialog;
using quorin::DialogManager;
using Status = quorin::Dialog::DialogStatus;

// A component that is no Dialog, used to provoke the type check in the forms that take a
// ClassType.
class NotADialog final : public engine::Component {
    TORQLY_COMPONENT(NotADialog)
};

class DialogManagerTest : public ShellFixture {};

// Opening and closing with and without the animations, and Close refused outside Opened.
TEST_F(DialogManagerTest, StatusFollowsOpenAndCloseWithAndWithoutAnimations) {
    struct Case {
        bool animate;
        bool keep;
    };
    // Animation and keeping are independent of each other, so the four combinations are run; the
    // trace names the one that failed.
    for (Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "animate " << c.animate << " keep " << c.keep);
        WriteDialog("SettingDialog", {{"isPlayOpenAnimation", c.animate},
                                      {"isPlayCloseAnimation", c.animate},
                                      {"isDestroyOnClose", !c.keep}});
        std::vector<std::string> events;
        SettingDialog* d = DialogManager::Open<SettingDialog>();
        ASSERT_NE(d, nullptr);
        // In the cases without animation the dialog is already open here, so the two open
        // callbacks never run for this showing.
        d->SetOnOpen([&] { events.push_back("opened"); })
            ->SetOnOpend([&](Dialog* x) { events.push_back(x == d ? "dialogOpened" : "?"); })
            ->SetOnClose([&] { events.push_back("close"); })
            ->SetOnClose([&](Dialog*) { events.push_back("dialogClose"); })
            ->SetOnDisable([&] { events.push_back("disable"); })
            ->SetOnDestroy([&] { events.push_back("destroy"); });
        EXPECT_EQ(d->node()->parent(), quorin::DialogRoot::rectTransform());
        EXPECT_EQ(d->canvas()->sortingOrder, 300);
        EXPECT_TRUE(d->canvas()->overrideSorting);
        EXPECT_EQ(LastPlay("popup"), engine::Time::time());

        std::vector<std::string> expected;
        if (c.animate) {
            EXPECT_EQ(d->dialogStatus(), Status::Opening);
            EXPECT_TRUE(d->IsOpened());
            EXPECT_FLOAT_EQ(d->content()->localScale.x, 0.6f);
            d->Close();  // refused while opening
            EXPECT_EQ(d->dialogStatus(), Status::Opening);
            // Long enough for the whole pop-in; before its end Close would be refused again.
            Advance(0.45);
            EXPECT_FLOAT_EQ(d->content()->localScale.x, 1);
            expected = {"opened", "dialogOpened"};  // the list without argument first
        }
        // Without an animation the dialog was open before Open returned, so the callbacks set
        // afterwards waited for a showing that had already begun.
        EXPECT_EQ(d->dialogStatus(), Status::Opened);
        EXPECT_TRUE(d->IsDialogShowing());
        EXPECT_EQ(events, expected);

        engine::Ref<Dialog> ref = d;
        // From Opened the call is accepted. Without an animation it finishes before returning,
        // with one it only starts the closing.
        d->Close();
        expected.insert(expected.end(), {"close", "dialogClose"});
        if (!c.animate && c.keep) expected.push_back("disable");  // finished at once: deactivated
        EXPECT_EQ(events, expected);
        if (c.animate) {
            EXPECT_EQ(d->dialogStatus(), Status::Closing);
            // A closing dialog no longer counts as showing, though its node is still there and
            // moving.
            EXPECT_FALSE(d->IsDialogShowing());
            d->Close();  // refused while closing
            EXPECT_EQ(events, expected);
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
            // Removes the cached dialog by hand; the next case needs a new one built from its own
            // flags.
            engine::Node::Destroy(d->node());
        }
        Frame();
        EXPECT_FALSE(ref);
        EXPECT_EQ(events.back(), "destroy");
        EXPECT_EQ(DialogManager::GetDialog("SettingDialog"), nullptr);
        EXPECT_FALSE(DialogManager::IsDialogShowing());
    }
}

TEST_F(DialogManagerTest, KeptDialogGetsFreshCallbackListsEachShowing) {
    WriteDialog("SettingDialog", {{"isDestroyOnClose", false}});
    int global = 0;
    // Registered before Open, because the global list is joined to a dialog when it is opened.
    auto onClose = DialogManager::AddOnDialogClose([&](Dialog*) { ++global; });
    int oldClose = 0, destroyed = 0;
    Dialog* d = DialogManager::Open("SettingDialog");
    d->SetOnClose([&] { ++oldClose; })->SetOnDestroy([&] { ++destroyed; });
    d->Close();
    EXPECT_EQ(oldClose, 1);
    EXPECT_EQ(global, 1);
    EXPECT_EQ(d->dialogStatus(), Status::Closed);

    // Opening again starts new lists and joins the global one once more. If the old lists stayed,
    // the second close would bring oldClose to 2 and global to 3.
    Dialog* again = DialogManager::Open("SettingDialog");
    EXPECT_EQ(again, d);  // the same node, reactivated
    EXPECT_EQ(d->dialogStatus(), Status::Opened);
    d->Close();
    EXPECT_EQ(oldClose, 1);  // set for the first showing only
    EXPECT_EQ(global, 2);    // the global list joins every showing
    EXPECT_EQ(destroyed, 0);
    // The dialog is kept on close, so only an explicit destroy reaches the destroy callback set
    // before the first showing.
    engine::Node::Destroy(d->node());
    Frame();
    EXPECT_EQ(destroyed, 1);  // destroy lists outlive the showings
}

TEST_F(DialogManagerTest, ThrowingCallbacksNeverLeaveAnOpenOrACloseHalfWay) {
    for (bool animate : {false, true}) {
        SCOPED_TRACE(animate ? "animated" : "at once");
        WriteDialog("SettingDialog", {{"isDestroyOnClose", false},
                                      {"isPlayOpenAnimation", animate},
                                      {"isPlayCloseAnimation", animate}});
        int later = 0;
        auto badGlobal = DialogManager::AddOnDialogClose([](Dialog*) { throw std::runtime_error("global"); });
        Dialog* d = DialogManager::Open("SettingDialog");
        // An int is thrown on purpose: the guard around the callbacks has to catch more than
        // std::exception. It only comes to that in the animated pass, where the open callbacks
        // still run.
        d->SetOnOpen([] { throw 1; })->SetOnOpend([&](Dialog*) { ++later; });
        d->SetOnClose([] { throw std::runtime_error("close failed"); })->SetOnClose([&] { ++later; });
        // In the animated pass Close is refused until the pop-in has ended, so time must pass
        // first. The other pass is not affected.
        Advance(0.45);
        d->Close();
        Advance(0.3);
        EXPECT_EQ(d->dialogStatus(), Status::Closed);
        EXPECT_TRUE(log.Contains("[Dialog.onClose] a callback failed: close failed"));
        EXPECT_TRUE(log.Contains("[Dialog.onDialogClose] a callback failed: global"));

        // The dialog opens and closes again; so it did not stay Closing.
        ASSERT_EQ(DialogManager::Open("SettingDialog"), d);
        // Callbacks from the first showing are gone by now, so this one alone is set and "later"
        // does not rise again.
        d->SetOnOpen([] { throw std::runtime_error("open failed"); });
        Advance(0.45);
        EXPECT_EQ(d->dialogStatus(), Status::Opened);
        d->Close();
        Advance(0.3);
        EXPECT_EQ(d->dialogStatus(), Status::Closed);
        // The animated pass counts one open and one close callback, 2 in all. At once, the dialog
        // was open before the open callback was set, which leaves only the close callback, 1.
        EXPECT_EQ(later, animate ? 2 : 1) << "callbacks after a failing one still ran";
        engine::Node::Destroy(d->node());
        Frame();
    }
}

TEST_F(DialogManagerTest, ReopeningAnOpenDialogRunsTheGlobalListsAgainWithoutRestartingIt) {
    WriteDialog("SettingDialog");
    int opens = 0, closes = 0;
    auto onOpen = DialogManager::AddOnDialogOpen([&](Dialog*) { ++opens; });
    auto onClose = DialogManager::AddOnDialogClose([&](Dialog*) { ++closes; });
    Dialog* d = DialogManager::Open("SettingDialog");
    Frame();
    // The dialog is still showing, so Open returns the same object. It joins the global lists a
    // second time and runs the open callbacks, but leaves status and sound alone.
    EXPECT_EQ(DialogManager::Open(ClassType::Of<SettingDialog>()), d);
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(Sounding("popup"), 1);  // no second activation
    EXPECT_EQ(d->dialogStatus(), Status::Opened);
    d->Close();
    EXPECT_EQ(closes, 2);  // appended once per open
}

TEST_F(DialogManagerTest, DestroyAllEmptiesTheCacheAndTheNextOpenBuildsAnew) {
    for (const char* name : {"TQGameDialog", "SettingDialog", "FailedDialog"})
        WriteDialog(name, {{"isDestroyOnClose", false}});
    // References rather than pointers, since they are read after the dialogs have been destroyed.
    std::vector<engine::Ref<Dialog>> opened;
    for (const char* name : {"TQGameDialog", "SettingDialog", "FailedDialog"})
        opened.emplace_back(DialogManager::Open(name));
    // The cache lists its names in the order of opening, not by sorting order.
    EXPECT_EQ(DialogManager::CachedNames(),
              (std::vector<std::string>{"TQGameDialog", "SettingDialog", "FailedDialog"}));
    EXPECT_TRUE(DialogManager::IsDialogShowing());

    // The cache is empty as soon as the call returns, while the nodes themselves are gone after
    // the next frame.
    DialogManager::DestroyAll();
    for (const char* name : {"TQGameDialog", "SettingDialog", "FailedDialog"})
        EXPECT_EQ(DialogManager::GetDialog(name), nullptr) << name;
    EXPECT_FALSE(DialogManager::IsDialogShowing());
    EXPECT_FALSE(DialogManager::IsDialogShowing(""));
    Frame();
    for (auto& ref : opened)
        EXPECT_FALSE(ref);

    // The template can still be built after DestroyAll; only the instances were dropped.
    Dialog* fresh = DialogManager::Open("SettingDialog");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(DialogManager::CachedNames(), std::vector<std::string>{"SettingDialog"});
}

TEST_F(DialogManagerTest, CloseAllAndTopOfStack) {
    for (const char* name : {"TQGameDialog", "SettingDialog", "FailedDialog"})
        WriteDialog(name);
    EXPECT_FALSE(DialogManager::IsDialogShowing());
    DialogManager::Open("FailedDialog");
    DialogManager::Open("TQGameDialog");
    DialogManager::Open("SettingDialog");
    // FailedDialog was opened first, yet it is on top: the sorting order counts, 700 against 300
    // for SettingDialog and 0 for TQGameDialog.
    EXPECT_TRUE(DialogManager::IsDialogOnTop("FailedDialog"));
    EXPECT_FALSE(DialogManager::IsDialogOnTop("SettingDialog"));
    // The names in the list are passed over, so SettingDialog is the highest of those that remain.
    EXPECT_TRUE(DialogManager::IsDialogOnTop<SettingDialog>({"FailedDialog"}));
    EXPECT_FALSE(DialogManager::IsDialogOnTop("Relive1Dialog"));  // not showing

    std::vector<std::string> order;
    auto onClose = DialogManager::AddOnDialogClose([&](Dialog* d) { order.push_back(d->node()->name); });
    // The global close list joins dialogs when they open; reopening the three adds it.
    for (const char* name : {"FailedDialog", "TQGameDialog", "SettingDialog"})
        DialogManager::Open(name);
    DialogManager::CloseAll();
    // The last one opened closes first. By sorting order FailedDialog would have come first
    // instead.
    EXPECT_EQ(order, (std::vector<std::string>{"SettingDialog", "TQGameDialog", "FailedDialog"}));
    EXPECT_FALSE(DialogManager::IsDialogShowing());
    DialogManager::Close("NeverOpened");  // ignored
}

TEST_F(DialogManagerTest, FailuresLeaveNoDialogBehind) {
    WriteDialog("NotListedDialog");
    // A missing template gives null and a log entry, whereas an unlisted dialog or a wrong type,
    // further down, throws.
    EXPECT_EQ(DialogManager::Open("MissingDialog"), nullptr);
    EXPECT_TRUE(log.Contains("<color=yellow>[DialogManager]</color> Dialog template is null: MissingDialog"));
    EXPECT_TRUE(DialogManager::CachedNames().empty());

    try {
        DialogManager::Open<NotListedDialog>();
        FAIL() << "expected the order lookup to fail";
    } catch (const torqly::ArgumentOutOfRangeError& e) {
        EXPECT_EQ(e.paramName(), "DialogOrder");
    }
    EXPECT_TRUE(log.Contains("DialogOrder not contain dialog : NotListedDialog"));
    // The failed open must not leave a cache entry, or a later lookup would return a dialog that
    // is being destroyed.
    EXPECT_TRUE(DialogManager::CachedNames().empty());
    Frame();
    EXPECT_EQ(quorin::DialogRoot::rectTransform()->Find("NotListedDialog"), nullptr);

    try {
        DialogManager::Open(ClassType::Of<NotADialog>());
        FAIL() << "expected a type error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Type:NotADialog is not Dialog");
    }
    // The query checks the type as well and does not simply answer false.
    EXPECT_THROW(DialogManager::IsDialogShowing(ClassType::Of<NotADialog>()), std::invalid_argument);
    EXPECT_TRUE(ClassType::Of<SettingDialog>().IsSubclassOf(DialogManager::D_TYPE()));
}

TEST_F(DialogManagerTest, TypedFormsAndTemplateUnloading) {
    WriteDialog("SettingDialog", {{"isUnloadTemplateOnShow", true}});
    EXPECT_EQ(DialogManager::Open<FailedDialog>(), nullptr);  // no template
    SettingDialog* d = DialogManager::Open<SettingDialog>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(DialogManager::GetDialog<SettingDialog>(), d);
    EXPECT_EQ(DialogManager::GetDialog<FailedDialog>(), nullptr);
    EXPECT_TRUE(DialogManager::IsDialogShowing<SettingDialog>());
    // Forgotten after the open: a changed file is read by the next build of the dialog.
    WriteDialog("SettingDialog", {{"isUnloadTemplateOnShow", true}}, "#00FF00FF");
    // The first dialog has to be gone before the second open, which would otherwise return it and
    // never read the changed file.
    DialogManager::Close<SettingDialog>();
    Frame();
    // Cleared so that the count below covers the export alone.
    log.Clear();
    DialogManager::ExportCurrntMessage();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    SettingDialog* second = DialogManager::Open<SettingDialog>();
    ASSERT_NE(second, nullptr);
    // Green comes from the rewritten file, so the template was read again and not taken from
    // memory.
    EXPECT_NEAR(second->content()->GetComponent<engine::Image>()->color.g, 1, 0.01);
}

TEST_F(DialogManagerTest, ASecondRootDestroysItselfAndDialogsStayUnderTheFirst) {
    WriteDialog("SettingDialog");
    Dialog* d = DialogManager::Open("SettingDialog");
    engine::Node* first = quorin::DialogRoot::rectTransform();
    EXPECT_TRUE(first->dontDestroyOnLoad);
    EXPECT_NE(quorin::DialogRoot::camera(), nullptr);
    engine::Node* second = engine::Resources::Instantiate("Dialog/DialogRoot");
    ASSERT_NE(second, nullptr);
    // The new root gives itself up while it is being instantiated, so the pointer is good only
    // until the next frame.
    EXPECT_TRUE(second->isDestroying());
    Frame();
    EXPECT_EQ(quorin::DialogRoot::rectTransform(), first);
    EXPECT_EQ(d->node()->parent(), first);

    // The open dialog survives along with the root, being its child, and the cache still finds it.
    scene().LoadNew();  // the root survives scene changes
    EXPECT_EQ(quorin::DialogRoot::rectTransform(), first);
    EXPECT_EQ(DialogManager::GetDialog("SettingDialog"), d);

    // The layer also reaches the canvas of a dialog that is already open.
    quorin::DialogRoot::SetCanvasSortLayer("UI");
    EXPECT_EQ(d->canvas()->sortingLayerName, "UI");
}

}  // namespace
}  // namespace shelltest
