#pragma once
// The box-switch prop: swaps a tool box of the row for another colour of the box queue.

#include "board/PropButton.h"

namespace torqly {

class PropBox final : public PropButton {
    TORQLY_COMPONENT(PropBox)
public:
    Stock stock() const override;
    ADFrom placement() const override { return ADFrom::SwitchBox; }
    void OnClick() override;
};

}  // namespace torqly
