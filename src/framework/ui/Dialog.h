#pragma once
// Base of every screen: a component on the root node of a dialog template. It runs the life cycle
// of one dialog (status, open and close animations and sounds) and the callback lists that other
// code hangs on it. The dialog's node belongs to DialogRoot's tree; DialogManager keeps a weak
// handle to the one live instance per dialog name.
//
// Engine hooks and the dialog's steps: Awake = creation step, OnEnable = activation step,
// OnDisable = deactivation step, OnDestroy = destruction step. Callback lists last for one
// showing: the deactivation step empties all but the two destroy lists.
//
// Template properties: "isDestroyOnClose" (true), "isUnloadTemplateOnShow" (false),
// "isPlayOpenSound" (true), "isPlayCloseSound" (true), "isPlayOpenAnimation" (false),
// "isPlayCloseAnimation" (false). The canvas is the Canvas on the dialog's node (one is added when
// the template has none); the content panel is the child "Content", else "Fit/Content".

#include <functional>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/tween/Tween.h"
#include "framework/loop/CallbackList.h"

namespace engine {
class Canvas;
class Image;
class Node;
}  // namespace engine

namespace quorin {

class Dialog : public engine::Component {
public:
    enum class DialogStatus {
        None = 0,     // not yet created, or destroyed
        Init = 1,     // created, not yet activated
        Opening = 2,  // activated; the open animation runs
        Opened = 3,   // open and ready; the only status in which Close is accepted
        Closing = 4,  // Close accepted; the close animation runs
        Disable = 5,  // the node was deactivated
        Closed = 6,   // the close finished
    };

    using Action = std::function<void()>;
    using DialogAction = std::function<void(Dialog*)>;

    // --- per-dialog settings (template properties) ---
    bool isDestroyOnClose = true;         // false: a finished close only deactivates the node
    bool isUnloadTemplateOnShow = false;  // the manager forgets the template after each open
    bool isPlayOpenSound = true;
    bool isPlayCloseSound = true;
    bool isPlayOpenAnimation = false;  // only when a content panel exists
    bool isPlayCloseAnimation = false;

    DialogStatus dialogStatus() const { return _dialogStatus; }
    // The dialog's own canvas (its sorting is set by the manager) and its parts; absent parts are null.
    engine::Canvas* canvas() const { return _canvas.get(); }
    engine::Node* content() const { return _content.get(); }
    engine::Image* bgImage() const { return _bgImage.get(); }
    // The node's rectangle (the dialog stretches over DialogRoot).
    engine::Node* rectTransform() const { return node(); }

    // Starts closing; ignored unless the status is Opened (see the .cpp for the steps).
    void Close();
    // The node exists, is active, and the status is neither Closing nor Closed.
    bool IsDialogShowing() const;
    // The node exists, is active, and the status is Opening.
    bool IsOpened() const;

    // --- callbacks for the current showing; each returns this dialog for chaining ---
    Dialog* SetOnOpen(Action action);         // _onOpened
    Dialog* SetOnOpend(DialogAction action);  // _onDialogOpened
    Dialog* SetOnClose(Action action);        // _onClose
    Dialog* SetOnClose(DialogAction action);  // _onDialogClose
    Dialog* SetOnDisable(Action action);      // _onDisable
    Dialog* SetOnDisable(DialogAction action);
    Dialog* SetOnDestroy(Action action);  // _onDestroy (kept until the node is destroyed)
    Dialog* SetOnDestroy(DialogAction action);

    // The sorting order of the dialog's canvas.
    virtual int GetCanvasOrder() = 0;

    void Bind() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Properties(engine::PropertyArchive& archive) override;

protected:
    virtual void PlayOpenSound() {}
    virtual void PlayCloseSound() {}
    // A tween on the content panel, or nullptr for none (the open or close then finishes at once).
    // The dialog attaches its finishing step with OnComplete.
    virtual engine::Tween* GetOpenAnimation() { return nullptr; }
    virtual engine::Tween* GetCloseAnimation() { return nullptr; }

private:
    friend class DialogManager;

    void FindParts();
    void FinishOpen();
    void FinishClose();

    DialogStatus _dialogStatus = DialogStatus::None;
    engine::Ref<engine::Canvas> _canvas;
    engine::Ref<engine::Node> _content;
    engine::Ref<engine::Image> _bgImage;
    engine::TweenHandle _openAnimation;
    engine::TweenHandle _closeAnimation;

    // Each callback runs under its own guard, so a failing one never leaves an open or a close
    // half-way.
    CallbackList<Dialog*> _onDialogOpened{"Dialog.onDialogOpened"};
    CallbackList<Dialog*> _onDialogClose{"Dialog.onDialogClose"};
    CallbackList<Dialog*> _onDialogDisable{"Dialog.onDialogDisable"};
    CallbackList<Dialog*> _onDialogDestroy{"Dialog.onDialogDestroy"};
    CallbackList<> _onOpened{"Dialog.onOpened"};
    CallbackList<> _onClose{"Dialog.onClose"};
    CallbackList<> _onDisable{"Dialog.onDisable"};
    CallbackList<> _onDestroy{"Dialog.onDestroy"};
};

const char* ToString(Dialog::DialogStatus status);

}  // namespace quorin
