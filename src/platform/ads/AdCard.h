#pragma once
// The full-screen card of a desktop ad: a dim backdrop that swallows every tap, a panel with the
// ad's title and network, a countdown, and a close button that appears when the countdown ends.
// Its canvas sorts above every dialog. Main thread only; the card owns nothing but its nodes.

#include <functional>
#include <string>

#include "engine/Object.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

namespace platform {

class AdCard {
public:
    // Far above any dialog order, on the top-most sorting layer.
    static constexpr int SORTING_ORDER = 30000;

    AdCard(const std::string& title, const std::string& network, std::function<void()> onClose,
           std::function<void()> onClick);
    ~AdCard();
    AdCard(const AdCard&) = delete;
    AdCard& operator=(const AdCard&) = delete;

    // secondsLeft > 0 shows the countdown; 0 shows the close button.
    void Show(float secondsLeft);

    engine::Node* root() const { return _root.get(); }
    engine::Node* closeButton() const { return _close.get(); }

private:
    engine::Ref<engine::Node> _root;
    engine::Ref<engine::Node> _close;
    engine::Ref<engine::Text> _countdown;
    int _shownSeconds = -1;
};

}  // namespace platform
