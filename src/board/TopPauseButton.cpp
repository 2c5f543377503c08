#include "board/TopPauseButton.h"

#include "core/Log.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"

namespace torqly {

std::function<void()>& TopPauseButton::openPause() {
    static std::function<void()> open;
    return open;
}

void TopPauseButton::Bind() {
    btn = node()->GetComponent<engine::Button>();
}

void TopPauseButton::Start() {
    if (engine::Button* b = btn.get())
        _listener = b->onClick.AddListener([] {
            if (const auto& open = openPause()) {
                open();
            } else {
                engine::Log::Info("[TopPauseButton] no pause screen");
            }
        });
}

void TopPauseButton::OnDestroy() {
    _listener.Remove();
}

}  // namespace torqly
