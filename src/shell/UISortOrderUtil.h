#pragma once
// Keeps nested canvases inside their dialog's band of sorting orders: each canvas on this node
// and below (inactive ones included) is set once to the dialog canvas's order plus its own order
// modulo 100, so a nested order acts as an offset of 0 to 99 within the dialog. Runs when the
// component starts; RefreshSortOrder adjusts canvases added since.

#include <cstdint>
#include <vector>

#include "engine/ComponentRegistry.h"

namespace torqly {

class UISortOrderUtil final : public engine::Component {
    TORQLY_COMPONENT(UISortOrderUtil)
public:
    // Outside any BaseDialog (or one without a canvas): the error line "Dialog Canvas is null",
    // nothing changed.
    void RefreshSortOrder();

    void Start() override { RefreshSortOrder(); }

    // Instance ids of the canvases already adjusted (the dialog's own first).
    const std::vector<std::int64_t>& sortingOrders() const { return _sortingOrders; }

private:
    bool Contains(std::int64_t id) const;

    std::vector<std::int64_t> _sortingOrders;
};

}  // namespace torqly
