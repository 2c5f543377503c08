#pragma once
// A small dialog for the sample scene and the tests: a panel with a title, a message and a close
// button (template "Dialog/SampleDialog"). It is no game screen, so it sits in the band above
// every dialog of DialogOrder.
//
// Template properties: those of BaseDialog, and "title" and "message" (child paths of the texts).

#include <string>
#include <string_view>

#include "core/Registration.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "shell/BaseDialog.h"

namespace engine {
class Text;
}

namespace torqly {

class SampleDialog final : public BaseDialog {
    TORQLY_COMPONENT(SampleDialog)
public:
    std::string titlePath{"Content/Title"}, messagePath{"Content/Message"};
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> message;

    // Sets the texts; returns this dialog.
    SampleDialog* SetText(std::string_view titleText, std::string_view messageText);

    int GetCanvasOrder() override;

    void Bind() override;
    void Start() override;
    void OnDestroy() override;

    void Properties(engine::PropertyArchive& archive) override;

private:
    engine::Registration _closeListener;
};

}  // namespace torqly
