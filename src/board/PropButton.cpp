#include "board/PropButton.h"

#include <string>

#include "board/TQBoard.h"
#include "data/records/CountInfo.h"
#include "data/records/PlayerData.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace torqly {

void PropButton::Bind() {
    btn = node()->GetComponent<engine::Button>();
    engine::Node* v = node()->Find("Video");
    videoImg = v ? v->GetComponent<engine::Image>() : nullptr;
    engine::Node* c = node()->Find("Count");
    _countBadge = c ? c->GetComponent<engine::Image>() : nullptr;
    engine::Node* t = node()->Find("Count/Text");
    countText = t ? t->GetComponent<engine::Text>() : nullptr;
}

void PropButton::Awake() {
    engine::Ref<PropButton> self = this;
    if (engine::Button* b = btn.get())
        _listener = b->onClick.AddListener([self] {
            if (PropButton* p = self.get()) p->OnClick();
        });
    Refresh();
}

void PropButton::OnDestroy() {
    _listener.Remove();
}

// Returns a reference into the record, so a subclass writing count() -= 1 changes the stored stock
// directly.
std::int32_t& PropButton::count() const {
    return PlayerData::countInfo().*stock();
}

void PropButton::Refresh() {
    std::int32_t n = count();
    if (engine::Image* v = videoImg.get()) v->SetEnabled(n <= 0);
    if (engine::Image* c = _countBadge.get()) c->SetEnabled(n > 0);
    if (engine::Text* t = countText.get()) {
        t->SetEnabled(n > 0);
        t->text = std::to_string(n);
    }
}

void PropButton::RequestAd() {
    const auto& s = TQBoard::services();
    // The two callbacks are tested before use, since calling an empty std::function throws.
    if (!s.canShowRewardAd || !s.showRewardAd || !s.canShowRewardAd()) {
        TQBoard::Toast("AD is not ready!", TOAST_TIME);
        return;
    }
    engine::Ref<PropButton> self = this;
    // The count lives in the record, not in the button: a reward that arrives after the screen
    // went away still counts, and is kept at once since the player paid for it with an ad.
    Stock field = stock();
    s.showRewardAd(placement(), [self, field] {
        // Without a loaded record there is nowhere to add the reward, so it is dropped.
        if (!PlayerData::isLoaded()) return;
        CountInfo& record = PlayerData::countInfo();
        record.*field += 1;
        record.Save();
        if (PropButton* p = self.get()) p->Refresh();
    });
}

}  // namespace torqly
