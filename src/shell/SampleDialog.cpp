#include "shell/SampleDialog.h"

#include <nlohmann/json.hpp>

#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/DialogOrder.h"

namespace torqly {

SampleDialog* SampleDialog::SetText(std::string_view titleText, std::string_view messageText) {
    if (engine::Text* t = title.get()) t->text = std::string(titleText);
    if (engine::Text* t = message.get()) t->text = std::string(messageText);
    return this;
}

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
    if (engine::Button* b = closeBtn.get(); b && _closeListener) b->onClick.RemoveListener(_closeListener);
    _closeListener = 0;
    BaseDialog::OnDestroy();
}

void SampleDialog::Load(const nlohmann::json& p) {
    BaseDialog::Load(p);
    titlePath = p.value("title", titlePath);
    messagePath = p.value("message", messagePath);
}

void SampleDialog::Save(nlohmann::json& p) const {
    BaseDialog::Save(p);
    p["title"] = titlePath;
    p["message"] = messagePath;
}

}  // namespace torqly
