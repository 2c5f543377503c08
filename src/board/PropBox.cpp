#include "board/PropBox.h"

#include "board/TQBoard.h"
#include "board/ToolBoxsArea.h"
#include "data/records/CountInfo.h"
#include "rules/TQCtrl.h"

namespace torqly {

PropButton::Stock PropBox::stock() const {
    return &CountInfo::propBox;
}

void PropBox::OnClick() {
    if (count() <= 0) {
        RequestAd();
        return;
    }
    TQCtrl* ctrl = TQBoard::ctrl();
    bool finished = ctrl && !ctrl->isEndless() && ctrl->seq && ctrl->seq->isBoxFinish();
    ToolBoxsArea* row = TQBoard::toolBoxsArea();
    // A switch that finds nothing to switch (no box in the row right now) costs nothing either.
    if (finished || !row || !row->DoPropBox()) {
        TQBoard::Toast("Not more box", TOAST_TIME);
        return;
    }
    count() -= 1;
    Refresh();
}

}  // namespace torqly
