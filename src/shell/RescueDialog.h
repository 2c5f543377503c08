#pragma once
// Base of the rescue offers, each paid by one rewarded ad: the "adBtn" button shows the ad for the
// offer's placement and the reward runs OnReward while the offer still shows for its game; the close
// button runs OnClose. Both act once. Template properties: those of BaseDialog, and "adBtn" (child
// path).

#include <string>

#include "ads/ADFrom.h"
#include "engine/Object.h"
#include "shell/TQEndDialog.h"

namespace engine {
class Button;
class PropertyArchive;
}  // namespace engine

namespace torqly {

class RescueDialog : public TQEndDialog {
public:
    engine::PoolString adBtnPath{"Content/AdBtn"};
    engine::Ref<engine::Button> adBtn;

    // The rescue itself, once the watched ad pays.
    virtual void OnReward() = 0;

    void Bind() override;
    // Wires the buttons, then counts and reports the offer (OnOffered).
    void Start() override;
    void Properties(engine::PropertyArchive& a) override;

protected:
    explicit RescueDialog(ADFrom placement) : _placement(placement) {}
    // The offer is turned down (the dialog is still open).
    virtual void OnClose() = 0;
    // The offer is shown: its counters and game event.
    virtual void OnOffered() = 0;

private:
    ADFrom _placement;
};

}  // namespace torqly
