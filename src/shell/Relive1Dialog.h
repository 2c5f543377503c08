#pragma once
// The relive offer of an endless game whose cache row is full: a rewarded ad opens one more box
// slot whose new box takes a colour from the cache row; closing leads to the game-over dialog.
// Template properties: those of RescueDialog.

#include "engine/ComponentRegistry.h"
#include "shell/RescueDialog.h"

namespace torqly {

class Relive1Dialog final : public RescueDialog {
    TORQLY_COMPONENT(Relive1Dialog)
public:
    Relive1Dialog() : RescueDialog(ADFrom::Relive) {}
    void OnReward() override;

protected:
    void OnClose() override;
    void OnOffered() override;
};

}  // namespace torqly
