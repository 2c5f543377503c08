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
    engine::Ref<RescueDialog> self = this;
    OnButton(
        closeBtn.get(),
        [self] {
            if (RescueDialog* d = self.get()) d->OnClose();
        },
        true);
    OnButton(
        adBtn.get(),
        [self] {
            if (RescueDialog* d = self.get())
                d->ShowAd(d->_placement, [self] {
                    if (RescueDialog* r = self.get()) r->OnReward();
                });
        },
        false);
    OnOffered();
}

void RescueDialog::Properties(engine::PropertyArchive& a) {
    TQEndDialog::Properties(a);
    a.Property("adBtn", adBtnPath);
}

}  // namespace torqly
