#include "framework/ui/Dialog.h"

#include "engine/Node.h"
#include "engine/PropertyArchive.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace quorin {

// Called from both Bind and Awake, so it has to stay repeatable. A canvas that is missing here is
// added later by DialogManager::InitDialog.
void Dialog::FindParts() {
    engine::Node* n = node();
    if (!n) return;
    _canvas = n->GetComponent<engine::Canvas>();
    _bgImage = n->GetComponent<engine::Image>();
    engine::Node* c = n->Find("Content");
    if (!c) c = n->Find("Fit/Content");
    _content = c;
}

void Dialog::Bind() {
    FindParts();
}

void Dialog::Awake() {
    _dialogStatus = DialogStatus::None;
    FindParts();
    node()->SetAsLastSibling();
    _dialogStatus = DialogStatus::Init;
}

void Dialog::OnEnable() {
    _dialogStatus = DialogStatus::Opening;
    if (isPlayOpenSound) PlayOpenSound();
    if (isPlayOpenAnimation && _content) {
        if (engine::Tween* animation = GetOpenAnimation()) {
            _openAnimation = animation->handle();
            // OnDisable kills this tween, so the dialog outlives every call of it.
            animation->OnComplete([self = engine::UseRef<Dialog>(this)] {
                if (Dialog* d = self.get()) d->FinishOpen();
            });
            return;
        }
    }
    FinishOpen();
}

void Dialog::FinishOpen() {
    _openAnimation = {};
    // The callbacks run while the status is still Opening, so a Close called from one of them is
    // ignored.
    _onOpened.Invoke();
    _onDialogOpened.Invoke(this);
    _dialogStatus = DialogStatus::Opened;
}

void Dialog::Close() {
    if (!node() || isDestroying() || node()->isDestroying() || _dialogStatus != DialogStatus::Opened) return;
    _dialogStatus = DialogStatus::Closing;
    engine::Ref<Dialog> self = this;
    _onClose.Invoke();
    _onDialogClose.Invoke(this);
    if (!self) return;
    if (isPlayCloseSound) PlayCloseSound();
    if (isPlayCloseAnimation) {
        if (engine::Tween* animation = GetCloseAnimation()) {
            _closeAnimation = animation->handle();
            animation->OnComplete([close = engine::UseRef<Dialog>(this)] {
                if (Dialog* d = close.get()) d->FinishClose();
            });
            return;
        }
    }
    FinishClose();
}

void Dialog::FinishClose() {
    _closeAnimation = {};
    if (isDestroyOnClose) {
        engine::Node::Destroy(node());
    } else {
        node()->SetActive(false);
    }
    // Written last because deactivating the node can run OnDisable, which sets Disable; a finished
    // close has to end as Closed.
    _dialogStatus = DialogStatus::Closed;
}

void Dialog::OnDisable() {
    _dialogStatus = DialogStatus::Disable;
    _onDisable.Invoke();
    _onDialogDisable.Invoke(this);
    // DialogManager::Open appends the manager-wide close callbacks at each opening. If the lists
    // were kept, a dialog that is hidden and shown again would call them twice at its next close.
    _onDialogOpened.Clear();
    _onDialogClose.Clear();
    _onDialogDisable.Clear();
    _onOpened.Clear();
    _onClose.Clear();
    _onDisable.Clear();
    // A hidden dialog must not report Opened later: an unfinished pop-in is dropped. An accepted
    // close is finished now, so the dialog is not left half closed.
    if (engine::TweenHandle open = _openAnimation) {
        _openAnimation = {};
        open.Kill(false);
    }
    if (engine::TweenHandle close = _closeAnimation) {
        // Emptied before the tween is killed and the close finished, so an OnDisable entered again
        // from there finds no pending close and does not finish it twice.
        _closeAnimation = {};
        close.Kill(false);
        FinishClose();
    }
}

void Dialog::OnDestroy() {
    _dialogStatus = DialogStatus::None;
    _onDestroy.Invoke();
    // This list also holds the callback with which DialogManager takes the instance out of its
    // cache.
    _onDialogDestroy.Invoke(this);
    _onDestroy.Clear();
    _onDialogDestroy.Clear();
}

// A dialog whose open animation is still running counts as showing. An inactive parent makes this
// false as well, whatever the status.
bool Dialog::IsDialogShowing() const {
    return node() && !node()->isDestroying() && node()->activeInHierarchy() &&
           _dialogStatus != DialogStatus::Closing && _dialogStatus != DialogStatus::Closed;
}

bool Dialog::IsOpened() const {
    return node() && !node()->isDestroying() && node()->activeInHierarchy() &&
           _dialogStatus == DialogStatus::Opening;
}

// Without an open animation this list has already run when OnEnable returns, so an action added
// after that is not called for the current showing.
Dialog* Dialog::SetOnOpen(Action action) {
    _onOpened.Append(std::move(action));
    return this;
}
Dialog* Dialog::SetOnOpend(DialogAction action) {
    _onDialogOpened.Append(std::move(action));
    return this;
}
Dialog* Dialog::SetOnClose(Action action) {
    _onClose.Append(std::move(action));
    return this;
}
Dialog* Dialog::SetOnClose(DialogAction action) {
    _onDialogClose.Append(std::move(action));
    return this;
}
Dialog* Dialog::SetOnDisable(Action action) {
    _onDisable.Append(std::move(action));
    return this;
}
Dialog* Dialog::SetOnDisable(DialogAction action) {
    _onDialogDisable.Append(std::move(action));
    return this;
}
Dialog* Dialog::SetOnDestroy(Action action) {
    _onDestroy.Append(std::move(action));
    return this;
}
Dialog* Dialog::SetOnDestroy(DialogAction action) {
    _onDialogDestroy.Append(std::move(action));
    return this;
}

void Dialog::Properties(engine::PropertyArchive& a) {
    // The strings are the names that templates use, so they have to stay the same when a field is
    // renamed.
    Component::Properties(a);
    a.Property("isDestroyOnClose", isDestroyOnClose);
    a.Property("isUnloadTemplateOnShow", isUnloadTemplateOnShow);
    a.Property("isPlayOpenSound", isPlayOpenSound);
    a.Property("isPlayCloseSound", isPlayCloseSound);
    a.Property("isPlayOpenAnimation", isPlayOpenAnimation);
    a.Property("isPlayCloseAnimation", isPlayCloseAnimation);
}

const char* ToString(Dialog::DialogStatus status) {
    switch (status) {
        case Dialog::DialogStatus::None:
            return "None";
        case Dialog::DialogStatus::Init:
            return "Init";
        case Dialog::DialogStatus::Opening:
            return "Opening";
        case Dialog::DialogStatus::Opened:
            return "Opened";
        case Dialog::DialogStatus::Closing:
            return "Closing";
        case Dialog::DialogStatus::Disable:
            return "Disable";
        case Dialog::DialogStatus::Closed:
            return "Closed";
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // about a status that was added but not handled.
    return "?";
}

}  // namespace quorin
