#pragma once
// The dialog of a won level game. A journey game's level is recorded as won as the dialog is made, and
// its button leads to the next level (its label names it); after any other level game it starts the
// next endless game.
// Template properties: those of BaseDialog, and "nextLabel" (child path of the button's label).

#include <cstdint>
#include <string>

#include "engine/ComponentRegistry.h"
#include "shell/TQEndDialog.h"

namespace torqly {

class SuccessDialog final : public TQEndDialog {
    TORQLY_COMPONENT(SuccessDialog)
public:
    engine::PoolString nextLabelPath{"Content/NextBtn/Label"};

    // The journey level this dialog was opened for; 0 for other games.
    std::int32_t journeyLevel() const { return _journeyLevel; }

    void Awake() override;
    void Start() override;
    void Properties(engine::PropertyArchive& a) override;

private:
    std::int32_t _journeyLevel = 0;
};

}  // namespace torqly
