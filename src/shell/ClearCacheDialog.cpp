#include "shell/ClearCacheDialog.h"

#include "board/ScrewCacheArea.h"
#include "board/TQAnalytics.h"
#include "board/TQBoard.h"
#include "board/ToolBoxsArea.h"
#include "data/records/CountInfo.h"
#include "data/records/PlayerData.h"
#include "rules/G.h"

namespace torqly {

void ClearCacheDialog::OnOffered() {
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

}  // namespace torqly
