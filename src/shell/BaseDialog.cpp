#include "shell/BaseDialog.h"

#include <exception>

#include "core/Log.h"
#include "engine/Node.h"
#include "engine/PropertyArchive.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "framework/audio/AudioManager.h"
#include "shell/AnimationCurveObj.h"
#include "shell/DialogOrder.h"

namespace torqly {
namespace {

struct Shared {
    std::shared_ptr<const engine::AnimationCurve> curveOpen, curveClose;
    bool openRead = false, closeRead = false;  // read once, found or not
};

Shared& State() {
    static Shared shared;
    return shared;
}

// Both slot and read refer into the shared state, so one call's result serves all later ones.
// After a failed load slot stays null, which the animation methods take as the sign to use a
// built-in ease.
std::shared_ptr<const engine::AnimationCurve> LoadShared(std::shared_ptr<const engine::AnimationCurve>& slot,
                                                         bool& read, std::string_view path) {
    if (!read) {
        // A missing asset is logged once; the dialogs then animate with the plain ease of their tween.
        read = true;
        if (auto curve = AnimationCurveObj::LoadCurveAndRelease(path))
            slot = std::make_shared<const engine::AnimationCurve>(std::move(*curve));
    }
    return slot;
}

}  // namespace

std::shared_ptr<const engine::AnimationCurve> BaseDialog::curveOpen() {
    return LoadShared(State().curveOpen, State().openRead, CURVE_OPEN);
}

std::shared_ptr<const engine::AnimationCurve> BaseDialog::curveClose() {
    return LoadShared(State().curveClose, State().closeRead, CURVE_CLOSE);
}

void BaseDialog::ResetForTests() {
    State() = Shared{};
}

int BaseDialog::GetCanvasOrder() {
    return DialogOrder::SortingOrderOf(TypeName());
}

void BaseDialog::Bind() {
    Dialog::Bind();
    // Cleared first, so binding again with an empty or unknown path does not keep the earlier
    // button.
    closeBtn.reset();
    if (!closeBtnPath.empty())
        if (engine::Node* n = node()->Find(closeBtnPath)) closeBtn = n->GetComponent<engine::Button>();
}

void BaseDialog::OnEnable() {
    // Saved before the base class runs, so nothing it does on enabling can end up in the stored
    // layout.
    if (engine::Node* c = content()) {
        originScale = c->localScale;
        originPos = c->anchoredPosition;
    }
    Dialog::OnEnable();
}

void BaseDialog::OnDisable() {
    // The base class goes first, which gives the restored layout below the last word.
    Dialog::OnDisable();
    if (engine::Node* c = content()) {
        // A reopened dialog starts from the template's layout even if an animation was cut short.
        c->localScale = originScale;
        c->anchoredPosition = originPos;
    }
}

void BaseDialog::PlaySound(std::string_view name) {
    try {
        quorin::AudioManager::PopAudioCell(name)->Play();
    } catch (const std::exception& e) {
        engine::Log::Warning("[BaseDialog] sound " + std::string(name) + " not played: " + e.what());
    }
}

void BaseDialog::PlayOpenSound() {
    PlaySound(OPEN_SOUND);
}

engine::Tween* BaseDialog::GetOpenAnimation() {
    engine::Node* c = content();
    if (!c) return nullptr;
    auto curve = curveOpen();
    // Sets the starting scale before the tween is made, so the content grows from there to 1 and
    // not from the scale it happened to have.
    c->localScale = {OPEN_FROM_SCALE, OPEN_FROM_SCALE};
    engine::Tweener* tween = engine::Tweens::DOScale(c, 1.0f, OPEN_DURATION);
    if (curve) {
        tween->SetEase(curve);
    } else {
        // OutBack runs slightly past the target and settles back.
        tween->SetEase(engine::Ease::OutBack);
    }
    return tween;
}

engine::Tween* BaseDialog::GetCloseAnimation() {
    engine::Node* c = content();
    if (!c) return nullptr;
    auto curve = curveClose();
    // No starting scale is set here, so closing continues from the current one, even when the
    // opening was cut short.
    engine::Tweener* tween = engine::Tweens::DOScale(c, CLOSE_TO_SCALE, CLOSE_DURATION);
    if (curve) {
        tween->SetEase(curve);
    } else {
        tween->SetEase(engine::Ease::InQuad);
    }
    return tween;
}

void BaseDialog::Properties(engine::PropertyArchive& a) {
    Dialog::Properties(a);
    a.OptionalProperty("closeBtn", closeBtnPath, engine::PoolString());
}

}  // namespace torqly
