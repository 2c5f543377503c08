#pragma once
// The clear-cache offer when one cache hole is left: a rewarded ad moves every cached screw to the
// reserve and opens one more box slot; closing returns to the game.
// Template properties: those of BaseDialog, and "adBtn" (child path).

#include <string>

#include "engine/ComponentRegistry.h"
#include "shell/TQEndDialog.h"

namespace torqly {

class ClearCacheDialog final : public TQEndDialog {
    TORQLY_COMPONENT(ClearCacheDialog)
public:
    std::string adBtnPath{"Content/AdBtn"};
    engine::Ref<engine::Button> adBtn;
    void OnReward();
    void Bind() override;
    void Start() override;
    void Properties(engine::PropertyArchive& a) override;
};

}  // namespace torqly
