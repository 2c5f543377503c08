#pragma once
// The pause button of the top bar: opens the settings screen in its pause form.

#include <functional>

#include "core/Registration.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace engine {
class Button;
}

namespace torqly {

class TopPauseButton final : public engine::Component {
    TORQLY_COMPONENT(TopPauseButton)
public:
    engine::Ref<engine::Button> btn;
    // Opens the pause screen; installed by the shell (the settings screen lives there).
    static std::function<void()>& openPause();
    void Bind() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Registration _listener;
};

}  // namespace torqly
