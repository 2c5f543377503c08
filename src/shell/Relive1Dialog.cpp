#include "shell/Relive1Dialog.h"

#include <cstdint>
#include <vector>

#include "board/ScrewCacheArea.h"
#include "board/TQAnalytics.h"
#include "board/TQBoard.h"
#include "board/ToolBoxsArea.h"
#include "data/records/CountInfo.h"
#include "data/records/PlayerData.h"
#include "framework/ui/DialogManager.h"
#include "rules/G.h"
#include "rules/TQCtrl.h"

namespace torqly {

void Relive1Dialog::OnClose() {
    Close();
    if (!IsForCurrentGame()) return;
    if (ScrewCacheArea* cache = TQBoard::screwCacheArea()) cache->MarkGameEnded();
    quorin::DialogManager::Open("FailedDialog");
}

void Relive1Dialog::OnOffered() {
    if (TQAnalytics* ana = TQBoard::ana()) {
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

}  // namespace torqly
