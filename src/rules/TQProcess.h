#pragma once
// A per-game holder without state of its own; created with the controller, released by its Dispose.

#include "engine/BlockPool.h"

namespace torqly {

class TQProcess : public engine::PoolAllocated {
public:
    void Dispose() {}
};

}  // namespace torqly
