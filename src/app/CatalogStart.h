#pragma once
// The start-up's catalogue step: runs the one catalogue check of the launch (remote, cached or packaged set
// into TQConfig). In a headless run on the virtual clock each frame also waits for the network, up to one
// frame time of real time, while the check waits on it, so a headless run reaches the game after the same
// real wait a window sees.

#include <functional>
#include <memory>

namespace engine {
class Engine;
}

namespace torqly {

class ResUpCtrl;

// Starts the check; onReady (may be empty) runs once the catalogues are loaded: the first game starts from
// it. The caller keeps the returned controller at least until then.
std::unique_ptr<ResUpCtrl> StartCatalogCheck(engine::Engine& eng, std::function<void()> onReady);

}  // namespace torqly
