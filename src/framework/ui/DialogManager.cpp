#include "framework/ui/DialogManager.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <stdexcept>

#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/res/Template.h"
#include "engine/ui/Canvas.h"
#include "framework/ui/DialogRoot.h"
#include "framework/util/Log.h"
#include "framework/util/NodeExtension.h"

namespace quorin {
namespace {

struct CacheEntry {
    std::string name;
    engine::Ref<Dialog> dialog;
};

struct TemplateEntry {
    std::string name;
    std::shared_ptr<const engine::Template> source;
};

struct ManagerState {
    CallbackList<Dialog*> onDialogOpen{"DialogManager.onDialogOpen"};
    CallbackList<Dialog*> onDialogClose{"DialogManager.onDialogClose"};
    std::vector<TemplateEntry> dialogTemplates;  // in the order first recorded
    std::vector<CacheEntry> showCache;           // in the order first cached
    std::string templatePath;                    // kept: opening a dialog again builds no path
};

// Optional, so that ResetForTests can drop the state and Existing can look at it without building
// it.
std::optional<ManagerState>& Slot() {
    static std::optional<ManagerState> state;
    return state;
}

// The resource path of the dialog template `name`, valid until the next call.
std::string_view TemplatePath(ManagerState& s, std::string_view name) {
    return s.templatePath.assign(DialogManager::TEMPLATE_PATH).append(name);
}

// The state without creating it (destroy steps may run while a test tears the scene down).
ManagerState* Existing() {
    auto& slot = Slot();
    return slot ? &*slot : nullptr;
}

ManagerState& State() {
    auto& slot = Slot();
    if (!slot) {
        // Runs before the state exists: if it throws, the slot stays empty and the next call tries
        // again.
        DialogRoot::Init();
        slot.emplace();
    }
    return *slot;
}

// A dialog or node already marked for destruction counts as gone, even while its pointer is not
// null.
bool IsLive(const Dialog* d) {
    return d && !d->isDestroying() && d->node() && !d->node()->isDestroying();
}

CacheEntry* FindCached(ManagerState& s, std::string_view name) {
    for (auto& e : s.showCache)
        if (e.name == name) return &e;
    return nullptr;
}

// A dead entry gives null but stays in the cache; Open then builds a new instance and InitDialog
// puts it into that entry.
Dialog* LiveCached(ManagerState& s, std::string_view name) {
    CacheEntry* e = FindCached(s, name);
    Dialog* d = e ? e->dialog.get() : nullptr;
    return IsLive(d) ? d : nullptr;
}

}  // namespace

const ClassType& DialogManager::D_TYPE() {
    static const ClassType type = ClassType::Of<Dialog>();
    return type;
}

// The returned view points into the name held by type, so it must not outlive that object. Dialog
// itself passes, as IsSubclassOf is true for the class itself.
std::string_view DialogManager::Checked(const ClassType& type) {
    if (!type.IsSubclassOf(D_TYPE())) throw std::invalid_argument("Type:" + type.name() + " is not Dialog");
    return type.name();
}

// Returns null when the template is missing or has no Dialog, or when the dialog is destroyed
// while opening. An exception from InitDialog is passed on once the new node has been removed.
Dialog* DialogManager::Open(std::string_view name) {
    ManagerState& s = State();
    Dialog* dialog = LiveCached(s, name);
    if (!dialog) {
        auto source = LoadTemplate(name);
        if (!source) return nullptr;
        engine::Node* node = engine::Resources::Instantiate(*source, DialogRoot::rectTransform());
        if (!node) return nullptr;
        dialog = node->GetComponent<Dialog>();
        if (!dialog) {
            Log::E(TAG, "Dialog template has no Dialog: " + std::string(name));
            node->SetActive(false);
            engine::Node::Destroy(node);
            return nullptr;
        }
        try {
            InitDialog(dialog, name);
        } catch (...) {
            node->SetActive(false);
            engine::Node::Destroy(node);
            throw;
        }
    }
    // Activation runs OnEnable and with it the open callbacks, any of which may destroy the
    // dialog; the Ref shows that where the raw pointer cannot.
    engine::Ref<Dialog> ref = dialog;
    dialog->node()->SetActive(true);
    if (!IsLive(ref.get())) return nullptr;

    s.onDialogOpen.Invoke(dialog);
    if (!IsLive(ref.get())) return nullptr;
    // Copied into the dialog for this showing, since the manager's own close list is not invoked
    // directly. A callback registered after this point is first used at a later Open.
    s.onDialogClose.ForEach(
        [dialog](const DialogCallback& callback) { dialog->_onDialogClose.Append(callback); });
    if (dialog->isUnloadTemplateOnShow) UnloadTemplate(name);
    return dialog;
}

void DialogManager::InitDialog(Dialog* dialog, std::string_view name) {
    engine::Node* node = dialog->node();
    node->name = std::string(name);
    node->SetParent(DialogRoot::rectTransform(), false);
    // Anchors on opposite corners with a zero size delta make the node fill its parent: under a
    // 1280 by 720 root it is 1280 by 720.
    node->anchorMin = {0, 0};
    node->anchorMax = {1, 1};
    node->pivot = {0.5f, 0.5f};
    node->anchoredPosition = {0, 0};
    node->sizeDelta = {0, 0};
    node->localRotation = 0;
    node->localScale = {1, 1};

    if (!dialog->_canvas) dialog->_canvas = NodeExtension::GetOrAddComponent<engine::Canvas>(node);
    engine::Canvas* canvas = dialog->_canvas.get();
    canvas->overrideSorting = true;
    // Read once per instance; a GetCanvasOrder that changes its answer later has no effect here.
    // IsDialogOnTop compares this value.
    canvas->sortingOrder = dialog->GetCanvasOrder();

    // Survives hiding, because OnDisable leaves the destroy lists alone. It asks Existing rather
    // than State, so a late destruction does not build the manager anew.
    dialog->_onDialogDestroy.Append([](Dialog* gone) {
        // Only this instance's entry: a newer instance may already be cached under the name.
        if (ManagerState* s = Existing())
            std::erase_if(s->showCache, [gone](const CacheEntry& e) { return e.dialog.get() == gone; });
    });

    // Caching comes last, so an instance whose setup threw is not left in the cache. A reused
    // entry keeps its place: with A and B cached and A rebuilt, CloseAll still starts with B.
    ManagerState& s = State();
    if (CacheEntry* e = FindCached(s, name)) {
        e->dialog = dialog;
    } else {
        s.showCache.push_back({std::string(name), dialog});
    }
}

void DialogManager::Close(std::string_view name) {
    if (Dialog* d = GetDialog(name)) d->Close();
}

Dialog* DialogManager::GetDialog(std::string_view name) {
    return LiveCached(State(), name);
}

bool DialogManager::IsDialogShowing(std::string_view name) {
    ManagerState& s = State();
    if (s.showCache.empty()) return false;
    // An empty name asks whether any dialog at all is showing.
    if (name.empty()) {
        for (auto& e : s.showCache)
            if (Dialog* d = e.dialog.get(); IsLive(d) && d->IsDialogShowing()) return true;
        return false;
    }
    Dialog* d = LiveCached(s, name);
    return d && d->IsDialogShowing();
}

// With A at order 100 and B at 200, B is on top and A is not; with B ignored, A is. Dialogs that
// share the highest order are all on top.
bool DialogManager::IsDialogOnTop(std::string_view name, const NameSet& ignoreDialogs) {
    if (!IsDialogShowing(name)) return false;
    ManagerState& s = State();
    Dialog* named = LiveCached(s, name);
    if (!named || !named->canvas()) return false;
    int highest = -1;
    for (auto& e : s.showCache) {
        Dialog* d = e.dialog.get();
        // Marks a dialog that does not count, so sorting orders are expected to be 0 or more.
        int rank = -1;
        if (IsLive(d) && d->IsDialogShowing() && d->canvas() && !ignoreDialogs.count(e.name))
            rank = d->canvas()->sortingOrder;
        highest = std::max(highest, rank);
    }
    return highest == named->canvas()->sortingOrder;
}

std::shared_ptr<const engine::Template> DialogManager::LoadTemplate(std::string_view name) {
    ManagerState& s = State();
    auto source = engine::Resources::LoadTemplate(TemplatePath(s, name));
    if (!source) {
        Log::E(TAG, "Dialog template is null: " + std::string(name));
        return nullptr;
    }
    auto it = std::find_if(s.dialogTemplates.begin(), s.dialogTemplates.end(),
                           [name](const TemplateEntry& e) { return e.name == name; });
    if (it != s.dialogTemplates.end()) {
        it->source = source;
    } else {
        s.dialogTemplates.push_back({std::string(name), source});
    }
    return source;
}

void DialogManager::UnloadTemplate(std::string_view name) {
    ManagerState& s = State();
    std::erase_if(s.dialogTemplates, [name](const TemplateEntry& e) { return e.name == name; });
    // The resource store's copy goes too, so the next open reads the file again.
    engine::Resources::Unload(TemplatePath(s, name));
}

void DialogManager::UnloadAllTemplate() {
    ManagerState& s = State();
    for (auto& e : s.dialogTemplates)
        engine::Resources::Unload(TemplatePath(s, e.name));
    s.dialogTemplates.clear();
}

void DialogManager::CloseAll() {
    // Works on a copy of the names, because closing can destroy a dialog and thereby remove its
    // cache entry during the walk. Dialogs that are not in the status Opened ignore the call.
    std::vector<std::string> names = CachedNames();
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        Close(*it);
}

// Destroys the nodes directly instead of going through Close, so the close callbacks are not
// called from here.
void DialogManager::DestroyAll() {
    ManagerState& s = State();
    // The destroy callback erases from showCache, so the loop needs its own copy. Each handle is
    // checked at its turn, as destroying one dialog may take another with it.
    std::vector<CacheEntry> snapshot = s.showCache;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        try {
            if (Dialog* d = it->dialog.get(); IsLive(d)) engine::Node::Destroy(d->node());
        } catch (const std::exception& e) {
            Log::E(TAG, "DestroyAll " + it->name + ": " + e.what());
        }
    }
    s.showCache.clear();
}

void DialogManager::ExportCurrntMessage() {
    for (auto& e : State().dialogTemplates)
        if (!e.source) Log::W(TAG, "ExportCurrntMessage " + e.name + " is null");
}

engine::Registration DialogManager::AddOnDialogOpen(DialogCallback callback) {
    // A callback that destroyed the dialog ends the list for it: the later ones see no dead dialog.
    return State().onDialogOpen.Add([callback = std::move(callback)](Dialog* dialog) {
        if (callback && IsLive(dialog)) callback(dialog);
    });
}

engine::Registration DialogManager::AddOnDialogClose(DialogCallback callback) {
    return State().onDialogClose.Add(std::move(callback));
}

// Lists dead entries too; a name in the result does not prove a live dialog.
std::vector<std::string> DialogManager::CachedNames() {
    std::vector<std::string> names;
    for (auto& e : State().showCache)
        names.push_back(e.name);
    return names;
}

// Forgets the state without destroying any node. References obtained from State are invalid
// afterwards, and the next use runs DialogRoot::Init again.
void DialogManager::ResetForTests() {
    Slot().reset();
}

}  // namespace quorin
