/*
 * Bind captures the template's look once, and each showing starts from that capture: Show and
 * OnRecycle both go through RestoreLook, which stops the tweens before it writes the saved values
 * back. Hide starts those tweens together with a separate timer that ends the toast. A counter,
 * raised by Show and by OnRecycle, tells that timer whether its own showing is still the current
 * one.
 */
#include "shell/ToastItem.h"

#include "engine/Node.h"
#include "engine/PropertyArchive.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/loop/Timer.h"

namespace torqly {
namespace {

// A path that finds no node, or a node without a T, gives nullptr, so a template may leave a part
// out; the callers check for null.
template <class T>
T* Part(engine::Node* root, const std::string& path) {
    engine::Node* n = path.empty() ? root : root->Find(path);
    return n ? n->GetComponent<T>() : nullptr;
}

void SetAlpha(engine::Graphic* g, float alpha) {
    if (g) g->color.a = alpha;
}

}  // namespace

void ToastItem::Bind() {
    bg = Part<engine::Image>(node(), bgPath);
    mText = Part<engine::Text>(node(), mTextPath);
    mTextShow = Part<engine::Text>(node(), mTextShowPath);
    // A later Bind must not capture again: by then the toast may be half faded, moved or
    // stretched.
    if (!_bound) {
        // The look as built from the template, restored for every reuse.
        _bound = true;
        _templatePosition = node()->anchoredPosition;
        _anchorMin = node()->anchorMin;
        _anchorMax = node()->anchorMax;
        _pivot = node()->pivot;
        _sizeDelta = node()->sizeDelta;
        if (bg) _bgAlpha = bg->color.a;
        if (mText) _textAlpha = mText->color.a;
        if (mTextShow) _textShowAlpha = mTextShow->color.a;
    }
}

void ToastItem::Show(std::string_view str) {
    ++_showId;
    _hiding = false;
    RestoreLook();
    if (mText) mText->text = std::string(str);
    if (mTextShow) mTextShow->text = std::string(str);
    node()->SetActive(true);
}

void ToastItem::Hide() {
    if (_hiding) return;
    _hiding = true;
    engine::Node* n = node();
    if (engine::Image* b = bg.get())
        engine::Tweens::DOFade(b, 0, FADE_DURATION)->SetEase(engine::Ease::Linear);
    if (engine::Text* t = mText.get())
        engine::Tweens::DOFade(t, 0, FADE_DURATION)->SetEase(engine::Ease::Linear);
    if (engine::Text* t = mTextShow.get())
        engine::Tweens::DOFade(t, 0, FADE_DURATION)->SetEase(engine::Ease::Linear);
    // The target is relative to where the toast is now: from local y 20 it rises to 170.
    engine::Tweens::DOLocalMoveY(n, n->localPosition().y + RISE, FADE_DURATION)
        ->SetEase(engine::Ease::OutQuad);

    engine::Ref<ToastItem> self = this;
    int id = _showId;
    // The timer runs 0.1 s longer than the tweens, so the fade is over before the node goes away.
    quorin::Timer::Pop()
        ->Delay(HIDE_LIFETIME)
        ->Action([self, id] {
            ToastItem* item = self.get();
            // Stops for a destroyed toast, for one shown again or recycled since, and for one
            // already back in its pool.
            if (!item || item->_showId != id || item->isRecycled) return;
            if (item->pool) {
                item->ReturnToPool();
            } else {
                engine::Node::Destroy(item->node());
            }
        })
        ->Execute();
}

void ToastItem::OnRecycle() {
    NodeRecycleItem::OnRecycle();
    ++_showId;  // a pending hide of the last showing must not reach the next one
    _hiding = false;
    RestoreLook();
}

void ToastItem::RestoreLook() {
    engine::Node* n = node();
    // Tweens go first: one still running would overwrite the restored alpha or position at its
    // next step.
    if (engine::Image* b = bg.get()) engine::Tweens::KillAll(b);
    if (engine::Text* t = mText.get()) engine::Tweens::KillAll(t);
    if (engine::Text* t = mTextShow.get()) engine::Tweens::KillAll(t);
    engine::Tweens::KillAll(n);
    SetAlpha(bg.get(), _bgAlpha);
    SetAlpha(mText.get(), _textAlpha);
    SetAlpha(mTextShow.get(), _textShowAlpha);
    n->anchorMin = _anchorMin;
    n->anchorMax = _anchorMax;
    n->pivot = _pivot;
    n->sizeDelta = _sizeDelta;
    n->localScale = {1, 1};
    n->anchoredPosition = _templatePosition;
}

void ToastItem::Properties(engine::PropertyArchive& a) {
    NodeRecycleItem::Properties(a);
    a.Property("bg", bgPath);
    a.Property("mText", mTextPath);
    a.Property("mTextShow", mTextShowPath);
}

}  // namespace torqly
