#pragma once
// The clear-cache offer when one cache hole is left: a rewarded ad moves every cached screw to the
// reserve and opens one more box slot; closing returns to the game.
// Template properties: those of RescueDialog.

#include "engine/ComponentRegistry.h"
#include "shell/RescueDialog.h"

namespace torqly {

class ClearCacheDialog final : public RescueDialog {
    TORQLY_COMPONENT(ClearCacheDialog)
public:
    ClearCacheDialog() : RescueDialog(ADFrom::ClearCache) {}
    void OnReward() override;

protected:
    void OnClose() override { Close(); }
    void OnOffered() override;
};

}  // namespace torqly
