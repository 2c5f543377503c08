/*
 * Offers a way back into a game that is about to be lost. Start wires two outcomes: closing marks
 * the game as ended and opens the failure dialog, while a rewarded ad leads to OnReward, which
 * changes the board and lets play go on. The board is looked up through TQBoard when a button
 * acts, not stored when the dialog opens.
 */
#include "shell/Relive1Dialog.h"

#include <nlohmann/json.hpp>

#include "board/ScrewCacheArea.h"
#include "board/TQAnalytics.h"
#include "board/TQBoard.h"
#include "board/ToolBoxsArea.h"
#include "data/records/CountInfo.h"
#include "data/records/PlayerData.h"
#include "engine/Node.h"
#include "engine/PropertyArchive.h"
#include "engine/ui/Button.h"
#include "framework/ui/DialogManager.h"
#include "rules/G.h"
#include "rules/TQCtrl.h"

namespace torqly {

void Relive1Dialog::Bind() {
    TQEndDialog::Bind();
    engine::Node* b = node()->Find(adBtnPath);
    adBtn = b ? b->GetComponent<engine::Button>() : nullptr;
}

void Relive1Dialog::Start() {
    engine::Ref<Relive1Dialog> self = this;
    OnButton(
        closeBtn.get(),
        [self] {
            Relive1Dialog* d = self.get();
            if (!d) return;
            d->Close();
            // Asked after Close but before the board is touched: a dialog left over from an
            // earlier game must not end the one now running.
            if (!d->IsForCurrentGame()) return;
            if (ScrewCacheArea* cache = TQBoard::screwCacheArea()) cache->MarkGameEnded();
            quorin::DialogManager::Open("FailedDialog");
        },
        true);
    OnButton(
        adBtn.get(),
        [self] {
            if (Relive1Dialog* d = self.get())
                d->ShowAd(ADFrom::Relive, [self] {
                    if (Relive1Dialog* r = self.get()) r->OnReward();
                });
        },
        false);
    if (TQAnalytics* ana = TQBoard::ana()) {
        // Raised before the log call, so the count already includes this death when the event is
        // made.
        ana->deadNum += 1;
        ana->LogGameDie();
    }
}

// The order is needed: the next box colour is chosen from the cache row first, because
// UnLockNewBox brings in the box that should take it. The relive counters go up before the relive
// is logged, and the cache row is told of the rescue last, when the new slot is open.
void Relive1Dialog::OnReward() {
    ScrewCacheArea* cache = TQBoard::screwCacheArea();
    TQCtrl* ctrl = TQBoard::ctrl();
    if (cache && ctrl && ctrl->seq) {
        std::vector<std::int32_t> colors = cache->GetCurColors();
        // With no cached colour there is nothing to steer; the queue stays as it is.
        if (!colors.empty()) ctrl->seq->SetNextBoxColor(colors);
    }
    if (ToolBoxsArea* row = TQBoard::toolBoxsArea()) row->UnLockNewBox();
    Close();
    TQBoard::Play("birth");
    G::Get().reliveNumAfterLaunch += 1;
    PlayerData::countInfo().reliveNumToday += 1;
    if (TQAnalytics* ana = TQBoard::ana()) ana->LogGameRelive();
    if (cache) cache->OnRescued();
}

void Relive1Dialog::Properties(engine::PropertyArchive& a) {
    TQEndDialog::Properties(a);
    a.Property("adBtn", adBtnPath);
}

}  // namespace torqly
