#include "shell/TQEndDialog.h"

#include "board/TQBoard.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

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
    _steps.push_back({std::move(step), final});
    // The listener goes with the dialog (OnDestroy), so a use handle finds it: small enough for the
    // listener to need no heap block, as is the step's index beside it.
    auto index = static_cast<std::uint32_t>(_steps.size() - 1);
    _listeners.push_back(button->onClick.AddListener([use = engine::UseRef<TQEndDialog>(this, index)] {
        TQEndDialog* d = use.get();
        if (!d || !d->IsOpened() || d->_acted) return;
        const Step& s = d->_steps[use.tag];
        if (s.final) d->_acted = true;
        s.run();
    }));
}

void TQEndDialog::SetText(std::string_view path, std::string_view text) {
    if (engine::Node* n = node()->Find(path))
        if (auto* label = n->GetComponent<engine::Text>()) label->text = text;
}

void TQEndDialog::ShowAd(ADFrom placement, std::function<void()> onReward) {
    const auto& s = TQBoard::services();
    // Both callbacks are tested first, since calling an empty std::function throws.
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
    _steps.clear();
    BaseDialog::OnDestroy();
}

}  // namespace torqly
