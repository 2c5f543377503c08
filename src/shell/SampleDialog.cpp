#include "shell/SampleDialog.h"

#include "engine/Node.h"
#include "engine/PropertyArchive.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/DialogOrder.h"

namespace torqly {

SampleDialog* SampleDialog::SetText(std::string_view titleText, std::string_view messageText) {
    if (engine::Text* t = title.get()) t->text = std::string(titleText);
    if (engine::Text* t = message.get()) t->text = std::string(messageText);
    return this;
}

// Multiplies the number of listed dialogs by the band size, one band past the last list index:
// with 12 entries, indexes 0 to 11, the result is 12 * BAND. It grows with the list by itself.
int SampleDialog::GetCanvasOrder() {
    return static_cast<int>(DialogOrder::order.size()) * DialogOrder::BAND;
}

void SampleDialog::Bind() {
    BaseDialog::Bind();
    engine::Node* t = node()->Find(titlePath);
    title = t ? t->GetComponent<engine::Text>() : nullptr;
    engine::Node* m = node()->Find(messagePath);
    message = m ? m->GetComponent<engine::Text>() : nullptr;
}

void SampleDialog::Start() {
    engine::Ref<SampleDialog> self = this;
    if (engine::Button* b = closeBtn.get())
        _closeListener = b->onClick.AddListener([self] {
            if (SampleDialog* d = self.get()) d->Close();
        });
}

void SampleDialog::OnDestroy() {
    _closeListener.Remove();
    BaseDialog::OnDestroy();
}

void SampleDialog::Properties(engine::PropertyArchive& a) {
    BaseDialog::Properties(a);
    a.Property("title", titlePath);
    a.Property("message", messagePath);
}

}  // namespace torqly
