#include "shell/RescueDialog.h"

#include "engine/Node.h"
#include "engine/PropertyArchive.h"
#include "engine/ui/Button.h"

namespace torqly {

void RescueDialog::Bind() {
    TQEndDialog::Bind();
    engine::Node* b = node()->Find(adBtnPath);
    adBtn = b ? b->GetComponent<engine::Button>() : nullptr;
}

void RescueDialog::Start() {
    OnButton(
        closeBtn.get(), [this] { OnClose(); }, true);
    OnButton(
        adBtn.get(),
        [this] {
            // ShowAd runs the reward only while this dialog still shows.
            ShowAd(_placement, [this] { OnReward(); });
        },
        false);
    OnOffered();
}

void RescueDialog::Properties(engine::PropertyArchive& a) {
    TQEndDialog::Properties(a);
    a.Property("adBtn", adBtnPath);
}

}  // namespace torqly
