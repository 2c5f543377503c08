#pragma once
// Creates dialogs on demand from the templates "Dialog/" + dialog name, keeps one live instance per
// name, parents them under DialogRoot and gives each the sorting order it asks for. Class-wide;
// its state is created on first use (which also creates DialogRoot) and reset by tests.
//
// Every operation that names a dialog comes in three forms with the same behaviour:
//   DialogManager::Open<SettingDialog>();                       // by type parameter
//   DialogManager::Open(ClassType::Of<SettingDialog>());        // by type value
//   DialogManager::Open("SettingDialog");                       // by name
// The type-value forms throw std::invalid_argument("Type:" + name + " is not Dialog") for a class
// that does not derive from Dialog. The dialog name is the class's registry name.
//
// Main thread only. Log lines go through quorin::Log under the tag "DialogManager".

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "framework/loop/CallbackList.h"
#include "framework/ui/ClassType.h"
#include "framework/ui/Dialog.h"

namespace engine {
class Template;
}

namespace quorin {

class DialogManager {
public:
    static constexpr std::string_view TAG = "DialogManager";
    static constexpr std::string_view TEMPLATE_PATH = "Dialog/";
    // The Dialog class, for the checks of the type-value forms.
    static const ClassType& D_TYPE();

    using DialogCallback = std::function<void(Dialog*)>;
    using NameSet = std::unordered_set<std::string>;

    // --- by name ---
    // Shows the dialog, creating it from its template when no live instance is cached. nullptr
    // when the template is missing or holds no Dialog. An error raised while the new dialog is set
    // up (GetCanvasOrder) destroys the half-made node and reaches the caller.
    static Dialog* Open(std::string_view name);
    // Calls Close on the cached instance, if any.
    static void Close(std::string_view name);
    // The cached instance, open or not.
    static Dialog* GetDialog(std::string_view name);
    // "": whether any cached dialog is showing.
    static bool IsDialogShowing(std::string_view name = {});
    // Showing, and no showing dialog outside ignoreDialogs has a higher sorting order.
    static bool IsDialogOnTop(std::string_view name, const NameSet& ignoreDialogs = {});
    // Loads "Dialog/" + name and records it (replacing an earlier entry); nullptr and the error line
    // "Dialog template is null: " + name when it is missing.
    static std::shared_ptr<const engine::Template> LoadTemplate(std::string_view name);
    static void UnloadTemplate(std::string_view name);
    static void UnloadAllTemplate();

    // --- by type value ---
    static Dialog* Open(const ClassType& type) { return Open(Checked(type)); }
    static void Close(const ClassType& type) { Close(Checked(type)); }
    static Dialog* GetDialog(const ClassType& type) { return GetDialog(Checked(type)); }
    static bool IsDialogShowing(const ClassType& type) { return IsDialogShowing(Checked(type)); }
    static bool IsDialogOnTop(const ClassType& type, const NameSet& ignoreDialogs = {}) {
        return IsDialogOnTop(Checked(type), ignoreDialogs);
    }
    static std::shared_ptr<const engine::Template> LoadTemplate(const ClassType& type) {
        return LoadTemplate(Checked(type));
    }
    static void UnloadTemplate(const ClassType& type) { UnloadTemplate(Checked(type)); }

    // --- by type parameter (Open and GetDialog give nullptr for an instance of another class) ---
    template <class T>
    static T* Open() {
        return dynamic_cast<T*>(Open(NameOf<T>()));
    }
    template <class T>
    static void Close() {
        Close(NameOf<T>());
    }
    template <class T>
    static T* GetDialog() {
        return dynamic_cast<T*>(GetDialog(NameOf<T>()));
    }
    template <class T>
    static bool IsDialogShowing() {
        return IsDialogShowing(NameOf<T>());
    }
    template <class T>
    static bool IsDialogOnTop(const NameSet& ignoreDialogs = {}) {
        return IsDialogOnTop(NameOf<T>(), ignoreDialogs);
    }
    template <class T>
    static std::shared_ptr<const engine::Template> LoadTemplate() {
        return LoadTemplate(NameOf<T>());
    }
    template <class T>
    static void UnloadTemplate() {
        UnloadTemplate(NameOf<T>());
    }

    // Close on every cached instance, walking a snapshot of the names from the last to the first.
    static void CloseAll();
    // Destroys every cached dialog's node (same walk), then empties the cache. An error while
    // destroying one is logged and the walk goes on.
    static void DestroyAll();
    // A warning "ExportCurrntMessage " + name + " is null" for every empty template record.
    static void ExportCurrntMessage();

    // The global lists: onDialogOpen runs after every Open; onDialogClose is appended to each
    // opened dialog's close list (taking the dialog). A callback stays while its handle lives;
    // dialogs opened meanwhile keep the close callbacks they were given for that showing.
    static engine::Registration AddOnDialogOpen(DialogCallback callback);
    static engine::Registration AddOnDialogClose(DialogCallback callback);

    // Names of the cached instances in the order they were first cached.
    static std::vector<std::string> CachedNames();

    // Forgets all state (tests). Dialog nodes stay where they are.
    static void ResetForTests();

private:
    template <class T>
    static std::string_view NameOf() {
        static_assert(std::is_base_of_v<Dialog, T>, "dialogs derive from quorin::Dialog");
        return T::kTypeName;
    }
    static std::string_view Checked(const ClassType& type);
    static void InitDialog(Dialog* dialog, std::string_view name);
};

}  // namespace quorin
