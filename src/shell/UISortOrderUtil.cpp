/*
 * Shifts nested canvases by the dialog canvas's order and remembers their instance ids, so a
 * repeated refresh leaves the ones already shifted alone.
 */
#include "shell/UISortOrderUtil.h"

#include <algorithm>

#include "core/Log.h"
#include "engine/Node.h"
#include "engine/ui/Canvas.h"
#include "shell/BaseDialog.h"
#include "shell/DialogOrder.h"

namespace torqly {

bool UISortOrderUtil::Contains(std::int64_t id) const {
    return std::find(_sortingOrders.begin(), _sortingOrders.end(), id) != _sortingOrders.end();
}

void UISortOrderUtil::RefreshSortOrder() {
    BaseDialog* dialog = node()->GetComponentInParent<BaseDialog>();
    engine::Canvas* dialogCanvas = dialog ? dialog->canvas() : nullptr;
    if (!dialogCanvas) {
        engine::Log::Error("Dialog Canvas is null");
        return;
    }
    // Entered before the loop, so the dialog's own canvas is skipped if the search finds it;
    // otherwise its order would be added to itself.
    if (!Contains(dialogCanvas->GetInstanceID())) _sortingOrders.push_back(dialogCanvas->GetInstanceID());
    std::vector<engine::Canvas*> canvases;
    node()->GetComponentsInChildren<engine::Canvas>(canvases, true);
    for (engine::Canvas* c : canvases) {
        if (Contains(c->GetInstanceID())) continue;
        _sortingOrders.push_back(c->GetInstanceID());
        // With the dialog at 300, a nested order of 205 becomes 305.
        c->sortingOrder = dialogCanvas->sortingOrder + c->sortingOrder % DialogOrder::BAND;
    }
}

}  // namespace torqly
