/*
 * Offers the ad from Start and applies its reward in OnReward. The close button just closes, so
 * the reward, its counters and the clear event happen solely through the ad's callback.
 */
#include "shell/ClearCacheDialog.h"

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
#include "rules/G.h"

namespace torqly {

void ClearCacheDialog::Bind() {
    TQEndDialog::Bind();
    engine::Node* b = node()->Find(adBtnPath);
    adBtn = b ? b->GetComponent<engine::Button>() : nullptr;
}

void ClearCacheDialog::Start() {
    // The callbacks hold a Ref, not this: an ad can end after the dialog is gone, and get() then
    // yields null and the reward is skipped.
    engine::Ref<ClearCacheDialog> self = this;
    OnButton(
        closeBtn.get(),
        [self] {
            if (ClearCacheDialog* d = self.get()) d->Close();
        },
        true);
    OnButton(
        adBtn.get(),
        [self] {
            if (ClearCacheDialog* d = self.get())
                d->ShowAd(ADFrom::ClearCache, [self] {
                    if (ClearCacheDialog* c = self.get()) c->OnReward();
                });
        },
        false);
    if (TQAnalytics* ana = TQBoard::ana()) {
        ana->clearPopNum += 1;
        ana->LogGameClearPopup();
    }
}

void ClearCacheDialog::OnReward() {
    // Either area may be null and the rest still runs. The cache is cleared before the box slot
    // opens, and OnRescued comes last, once the dialog is closed, the counters are raised and the
    // event is logged.
    ScrewCacheArea* cache = TQBoard::screwCacheArea();
    if (cache) cache->ClearAfterAD();
    if (ToolBoxsArea* row = TQBoard::toolBoxsArea()) row->UnLockNewBox();
    Close();
    G::Get().clearNumAfterLaunch += 1;
    PlayerData::countInfo().clearNumToday += 1;
    if (TQAnalytics* ana = TQBoard::ana()) ana->LogGameClear();
    if (cache) cache->OnRescued();
}

void ClearCacheDialog::Properties(engine::PropertyArchive& a) {
    TQEndDialog::Properties(a);
    a.Property("adBtn", adBtnPath);
}

}  // namespace torqly
