#pragma once
// The dialog of a won level game; closing it starts the next game.

#include "engine/ComponentRegistry.h"
#include "shell/TQEndDialog.h"

namespace torqly {

class SuccessDialog final : public TQEndDialog {
    TORQLY_COMPONENT(SuccessDialog)
public:
    void Start() override;
};

}  // namespace torqly
