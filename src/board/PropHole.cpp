/*
 * Spends one stock to open a cache hole, or offers an ad when none is left.
 */
#include "board/PropHole.h"

#include "board/ScrewCacheArea.h"
#include "board/TQBoard.h"
#include "data/records/CountInfo.h"

namespace torqly {

PropButton::Stock PropHole::stock() const {
    return &CountInfo::propHole;
}

void PropHole::OnClick() {
    if (count() <= 0) {
        RequestAd();
        return;
    }
    ScrewCacheArea* cache = TQBoard::screwCacheArea();
    // MAX_HOLES - 1 is 9, so nine open holes still allow a tenth; refusal costs nothing.
    if (!cache || cache->curCount > ScrewCacheArea::MAX_HOLES - 1) {
        TQBoard::Toast("No more holes can be added!", TOAST_TIME);
        return;
    }
    cache->UnLockNewHole();
    count() -= 1;
    Refresh();
}

}  // namespace torqly
