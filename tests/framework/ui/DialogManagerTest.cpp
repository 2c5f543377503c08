/*
 * Drives DialogManager through opening, closing, destroying and querying dialogs whose JSON
 * templates the tests write first with WriteDialog. Callbacks count or record what happens, and
 * the checks then read the dialog status, the cached names, the log or the node tree. Node
 * destruction is only complete after a Frame(), so tests that look for vanished nodes run one
 * first. Sorting orders come from TestDialog, which lets a test predict which dialog is on top.
 */
#include "framework/ui/DialogManager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "framework/ui/DialogFixture.h"
#include "framework/ui/DialogRoot.h"

namespace frameworktest {
namespace {

using quorin::ClassType;
using quorin::Dialog;
using quorin::DialogManager;
using Status = quorin::Dialog::DialogStatus;

// A component outside the Dialog hierarchy, used to provoke the type error raised for a class that
// is not a dialog.
class NotADialog final : public engine::Component {
    TORQLY_COMPONENT(NotADialog)
};

class DialogManagerTest : public DialogFixture {};

TEST_F(DialogManagerTest, KeptDialogGetsFreshCallbackListsEachShowing) {
    // With isDestroyOnClose false the node outlives Close(), which this test needs because it
    // reads d after closing and expects the same pointer from the next Open.
    WriteDialog("MidDialog", {{"isDestroyOnClose", false}});
    int global = 0;
    auto onClose = DialogManager::AddOnDialogClose([&](Dialog*) { ++global; });
    int oldClose = 0, destroyed = 0;
    Dialog* d = DialogManager::Open("MidDialog");
    d->SetOnClose([&] { ++oldClose; })->SetOnDestroy([&] { ++destroyed; });
    d->Close();
    EXPECT_EQ(oldClose, 1);
    EXPECT_EQ(global, 1);
    EXPECT_EQ(d->dialogStatus(), Status::Closed);

    Dialog* again = DialogManager::Open("MidDialog");
    EXPECT_EQ(again, d);  // the same node, reactivated
    EXPECT_EQ(d->dialogStatus(), Status::Opened);
    d->Close();
    EXPECT_EQ(oldClose, 1);  // set for the first showing only
    EXPECT_EQ(global, 2);    // the global list joins every showing
    EXPECT_EQ(destroyed, 0);
    // Close() alone left the destroy count at 0. The callback set during the first showing fires
    // only when the node itself is destroyed.
    engine::Node::Destroy(d->node());
    Frame();
    EXPECT_EQ(destroyed, 1);  // destroy lists outlive the showings
}

TEST_F(DialogManagerTest, ThrowingCallbacksNeverLeaveAnOpenOrACloseHalfWay) {
    WriteDialog("MidDialog", {{"isDestroyOnClose", false}});
    int later = 0;
    auto badGlobal = DialogManager::AddOnDialogClose([](Dialog*) { throw std::runtime_error("global"); });
    Dialog* d = DialogManager::Open("MidDialog");
    // The thrown 1 is not a std::exception, so a handler for that type alone would not catch it.
    d->SetOnOpen([] { throw 1; })->SetOnOpend([&](Dialog*) { ++later; });
    d->SetOnClose([] { throw std::runtime_error("close failed"); })->SetOnClose([&] { ++later; });
    Frame();
    d->Close();
    Frame();
    EXPECT_EQ(d->dialogStatus(), Status::Closed);
    // Each failure is logged under the name of the list it came from, followed by the exception
    // text, so the dialog's own list and the global list can be told apart.
    EXPECT_TRUE(log.Contains("[Dialog.onClose] a callback failed: close failed"));
    EXPECT_TRUE(log.Contains("[Dialog.onDialogClose] a callback failed: global"));

    // The dialog opens and closes again; so it did not stay Closing.
    ASSERT_EQ(DialogManager::Open("MidDialog"), d);
    // This time the failure is set on a dialog that has already been closed once, and the status
    // must still reach Opened and then Closed.
    d->SetOnOpen([] { throw std::runtime_error("open failed"); });
    Frame();
    EXPECT_EQ(d->dialogStatus(), Status::Opened);
    d->Close();
    Frame();
    EXPECT_EQ(d->dialogStatus(), Status::Closed);
    EXPECT_EQ(later, 1) << "callbacks after a failing one still ran";
    engine::Node::Destroy(d->node());
    Frame();
}

// Opening a dialog that is still showing returns the same pointer and runs the global open list
// again, but does not activate the dialog again. Two opens therefore give opens == 2 and
// openSounds == 1. The sound count is exact because the fixture's constructor sets the static
// counter to 0 before each test.
TEST_F(DialogManagerTest, ReopeningAnOpenDialogRunsTheGlobalListsAgainWithoutRestartingIt) {
    WriteDialog("MidDialog");
    int opens = 0, closes = 0;
    auto onOpen = DialogManager::AddOnDialogOpen([&](Dialog*) { ++opens; });
    auto onClose = DialogManager::AddOnDialogClose([&](Dialog*) { ++closes; });
    Dialog* d = DialogManager::Open("MidDialog");
    Frame();
    EXPECT_EQ(DialogManager::Open(ClassType::Of<MidDialog>()), d);
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(TestDialog::openSounds, 1);  // no second activation
    EXPECT_EQ(d->dialogStatus(), Status::Opened);
    d->Close();
    EXPECT_EQ(closes, 2);  // appended once per open
}

TEST_F(DialogManagerTest, DestroyAllEmptiesTheCacheAndTheNextOpenBuildsAnew) {
    for (const char* name : {"LowDialog", "MidDialog", "TopDialog"})
        WriteDialog(name, {{"isDestroyOnClose", false}});
    // Refs turn false once their object is destroyed, so they can still be tested after the frame
    // in which raw pointers would dangle.
    std::vector<engine::Ref<Dialog>> opened;
    for (const char* name : {"LowDialog", "MidDialog", "TopDialog"})
        opened.emplace_back(DialogManager::Open(name));
    EXPECT_EQ(DialogManager::CachedNames(),
              (std::vector<std::string>{"LowDialog", "MidDialog", "TopDialog"}));
    EXPECT_TRUE(DialogManager::IsDialogShowing());

    // The manager forgets the dialogs at once, so the lookups below need no Frame(). The nodes
    // themselves are checked only after one.
    DialogManager::DestroyAll();
    for (const char* name : {"LowDialog", "MidDialog", "TopDialog"})
        EXPECT_EQ(DialogManager::GetDialog(name), nullptr) << name;
    EXPECT_FALSE(DialogManager::IsDialogShowing());
    EXPECT_FALSE(DialogManager::IsDialogShowing(""));
    Frame();
    for (auto& ref : opened)
        EXPECT_FALSE(ref);

    Dialog* fresh = DialogManager::Open("MidDialog");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(DialogManager::CachedNames(), std::vector<std::string>{"MidDialog"});
}

TEST_F(DialogManagerTest, CloseAllAndTopOfStack) {
    for (const char* name : {"LowDialog", "MidDialog", "TopDialog"})
        WriteDialog(name);
    EXPECT_FALSE(DialogManager::IsDialogShowing());
    DialogManager::Open("TopDialog");
    DialogManager::Open("LowDialog");
    DialogManager::Open("MidDialog");
    // Being on top follows the sorting order, not the time of opening: TopDialog was opened first,
    // but its 500 beats the 300 of MidDialog and the 0 of LowDialog.
    EXPECT_TRUE(DialogManager::IsDialogOnTop("TopDialog"));
    EXPECT_FALSE(DialogManager::IsDialogOnTop("MidDialog"));
    // Names in the list are left out of the comparison. Without TopDialog the highest order still
    // showing is MidDialog's 300.
    EXPECT_TRUE(DialogManager::IsDialogOnTop<MidDialog>({"TopDialog"}));
    EXPECT_FALSE(DialogManager::IsDialogOnTop("UnorderedDialog"));  // not showing

    std::vector<std::string> order;
    auto onClose = DialogManager::AddOnDialogClose([&](Dialog* d) { order.push_back(d->node()->name); });
    // The global close list joins dialogs when they open; reopening the three adds it.
    for (const char* name : {"TopDialog", "LowDialog", "MidDialog"})
        DialogManager::Open(name);
    DialogManager::CloseAll();
    // Closing runs from the latest opened to the earliest, so the order Top, Low, Mid is undone as
    // Mid, Low, Top. Sorting order plays no part, or TopDialog would stand at one end next to
    // MidDialog.
    EXPECT_EQ(order, (std::vector<std::string>{"MidDialog", "LowDialog", "TopDialog"}));
    EXPECT_FALSE(DialogManager::IsDialogShowing());
    DialogManager::Close("NeverOpened");  // ignored
}

TEST_F(DialogManagerTest, FailuresLeaveNoDialogBehind) {
    // The template exists, so the later failure of this dialog comes from GetCanvasOrder, which
    // throws for a name that ORDERS does not list.
    WriteDialog("UnorderedDialog");
    EXPECT_EQ(DialogManager::Open("MissingDialog"), nullptr);
    EXPECT_TRUE(log.Contains("<color=yellow>[DialogManager]</color> Dialog template is null: MissingDialog"));
    EXPECT_TRUE(DialogManager::CachedNames().empty());

    // An error while the new dialog is set up destroys the half-made node and reaches the caller.
    EXPECT_THROW(DialogManager::Open<UnorderedDialog>(), std::out_of_range);
    EXPECT_TRUE(DialogManager::CachedNames().empty());
    // The half-made node is looked up under the root only after a frame, when its destruction has
    // been carried out.
    Frame();
    EXPECT_EQ(quorin::DialogRoot::rectTransform()->Find("UnorderedDialog"), nullptr);

    // A missing template gives nullptr and a log line, but a wrong class is an exception. It is
    // caught by hand here to compare the exact message.
    try {
        DialogManager::Open(ClassType::Of<NotADialog>());
        FAIL() << "expected a type error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Type:NotADialog is not Dialog");
    }
    EXPECT_THROW(DialogManager::IsDialogShowing(ClassType::Of<NotADialog>()), std::invalid_argument);
    EXPECT_TRUE(ClassType::Of<MidDialog>().IsSubclassOf(DialogManager::D_TYPE()));
}

TEST_F(DialogManagerTest, TypedFormsAndTemplateUnloading) {
    WriteDialog("MidDialog", {{"isUnloadTemplateOnShow", true}});
    EXPECT_EQ(DialogManager::Open<TopDialog>(), nullptr);  // no template
    MidDialog* d = DialogManager::Open<MidDialog>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(DialogManager::GetDialog<MidDialog>(), d);
    EXPECT_EQ(DialogManager::GetDialog<TopDialog>(), nullptr);
    EXPECT_TRUE(DialogManager::IsDialogShowing<MidDialog>());
    // Forgotten after the open: a changed file is read by the next build of the dialog.
    WriteDialog("MidDialog", {{"isUnloadTemplateOnShow", true}}, "#00FF00FF");
    DialogManager::Close<MidDialog>();
    Frame();
    // Clearing the log limits the warning count below to what ExportCurrntMessage writes.
    log.Clear();
    DialogManager::ExportCurrntMessage();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    MidDialog* second = DialogManager::Open<MidDialog>();
    ASSERT_NE(second, nullptr);
    // The first template was #FF0000FF with green 0 and the rewritten one is #00FF00FF with green
    // 1, so a green near 1 proves that the second dialog was built from the new file.
    EXPECT_NEAR(second->content()->GetComponent<engine::Image>()->color.g, 1, 0.01);
}

TEST_F(DialogManagerTest, ASecondRootDestroysItselfAndDialogsStayUnderTheFirst) {
    WriteDialog("MidDialog");
    Dialog* d = DialogManager::Open("MidDialog");
    engine::Node* first = quorin::DialogRoot::rectTransform();
    EXPECT_TRUE(first->dontDestroyOnLoad);
    EXPECT_NE(quorin::DialogRoot::camera(), nullptr);
    // The extra root is already marked as destroying when Instantiate returns. The frame after
    // that must not disturb the first root or the dialog parented to it.
    engine::Node* second = engine::Resources::Instantiate("Dialog/DialogRoot");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isDestroying());
    Frame();
    EXPECT_EQ(quorin::DialogRoot::rectTransform(), first);
    EXPECT_EQ(d->node()->parent(), first);

    // The dialog is a child of the root, which is marked dontDestroyOnLoad, so it survives the
    // scene change together with its cache entry.
    scene().LoadNew();  // the root survives scene changes
    EXPECT_EQ(quorin::DialogRoot::rectTransform(), first);
    EXPECT_EQ(DialogManager::GetDialog("MidDialog"), d);

    // The new layer must also reach the canvas of a dialog that was opened before the call.
    quorin::DialogRoot::SetCanvasSortLayer("UI");
    EXPECT_EQ(d->canvas()->sortingLayerName, "UI");
}

}  // namespace
}  // namespace frameworktest
