#pragma once
// The extra-hole prop: opens one more hole of the cache row, up to its ten holes.

#include "board/PropButton.h"

namespace torqly {

class PropHole final : public PropButton {
    TORQLY_COMPONENT(PropHole)
public:
    Stock stock() const override;
    ADFrom placement() const override { return ADFrom::Hole; }
    void OnClick() override;
};

}  // namespace torqly
