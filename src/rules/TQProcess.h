#pragma once
// A per-game holder without state of its own; created with the controller, released by its Dispose.

namespace torqly {

class TQProcess {
public:
    void Dispose() {}
};

}  // namespace torqly
