#include "board/UnlockBoxBtn.h"

#include "board/TQBoard.h"
#include "board/ToolBoxsArea.h"
#include "engine/Node.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace torqly {

void UnlockBoxBtn::Bind() {
    btn = node()->GetComponent<engine::Button>();
    unlockBox = node()->Find("Unlock");
    engine::Node* l = node()->Find("Locked");
    lockedImg = l ? l->GetComponent<engine::Image>() : nullptr;
}

void UnlockBoxBtn::Start() {
    engine::Ref<UnlockBoxBtn> self = this;
    if (engine::Button* b = btn.get())
        _listener = b->onClick.AddListener([self] {
            if (UnlockBoxBtn* u = self.get()) u->OnClick();
        });
}

void UnlockBoxBtn::OnDestroy() {
    _listener.Remove();
}

void UnlockBoxBtn::Init(GameMode gameMode) {
    bool level = gameMode == GameMode::Level;
    if (engine::Image* l = lockedImg.get()) l->SetEnabled(!level);
    if (engine::Node* u = unlockBox.get()) u->SetActive(level);
    if (engine::Button* b = btn.get()) b->SetInteractable(level);
    engine::Tweens::KillAll(node(), false);
    node()->localScale = {1, 1};
    node()->SetActive(true);
}

void UnlockBoxBtn::OnClick() {
    const auto& s = TQBoard::services();
    if (!s.canShowRewardAd || !s.showRewardAd || !s.canShowRewardAd()) {
        TQBoard::Toast("AD is not ready!", 0.7f);
        return;
    }
    engine::Ref<const engine::Object> game = TQBoard::game();
    s.showRewardAd(ADFrom::UnlockBox, [game] {
        if (!game) return;  // the game that offered the slot is over
        if (ToolBoxsArea* row = TQBoard::toolBoxsArea()) row->UnLockNewBox();
    });
}

}  // namespace torqly
