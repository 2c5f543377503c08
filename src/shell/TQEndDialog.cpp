#include "shell/TQEndDialog.h"

#include "board/TQBoard.h"
#include "engine/ui/Button.h"

namespace torqly {

void TQEndDialog::Awake() {
    BaseDialog::Awake();
    _ownGame = TQBoard::game();
}

bool TQEndDialog::IsForCurrentGame() const {
    return static_cast<bool>(_ownGame);
}

void TQEndDialog::OnButton(engine::Button* button, std::function<void()> step, bool final) {
    if (!button) return;
    engine::Ref<TQEndDialog> self = this;
    _listeners.push_back(button->onClick.AddListener([self, step = std::move(step), final] {
        TQEndDialog* d = self.get();
        if (!d || !d->IsOpened() || d->_acted) return;
        if (final) d->_acted = true;
        step();
    }));
}

void TQEndDialog::ShowAd(ADFrom placement, std::function<void()> onReward) {
    const auto& s = TQBoard::services();
    if (!s.canShowRewardAd || !s.showRewardAd || !s.canShowRewardAd()) {
        TQBoard::Toast("AD is not ready!", 0.7f);
        return;
    }
    engine::Ref<TQEndDialog> self = this;
    s.showRewardAd(placement, [self, onReward = std::move(onReward)] {
        TQEndDialog* d = self.get();
        if (!d || !d->IsDialogShowing() || !d->IsForCurrentGame() || d->_acted) return;
        d->_acted = true;
        onReward();
    });
}

void TQEndDialog::OnDestroy() {
    _listeners.clear();  // each handle ends its step
    BaseDialog::OnDestroy();
}

}  // namespace torqly
