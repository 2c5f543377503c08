#pragma once
// The relive offer of an endless game whose cache row is full: a rewarded ad opens one more box
// slot whose new box takes a colour from the cache row; closing leads to the game-over dialog.
// Template properties: those of BaseDialog, and "adBtn" (child path).

#include <string>

#include "engine/ComponentRegistry.h"
#include "shell/TQEndDialog.h"

namespace torqly {

class Relive1Dialog final : public TQEndDialog {
    TORQLY_COMPONENT(Relive1Dialog)
public:
    std::string adBtnPath{"Content/AdBtn"};
    engine::Ref<engine::Button> adBtn;
    void OnReward();
    void Bind() override;
    void Start() override;
    void Properties(engine::PropertyArchive& a) override;
};

}  // namespace torqly
