#pragma once
// A step routine that unloads a snapshot of cached resource paths, one per step: each step unloads
// the next path that is still cached and waits one frame; it ends after the last path. The caches
// that unload this way (audio clips, atlases) supply what "unload one" means for them.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/Routine.h"

namespace quorin {

class StepwiseUnload final : public engine::StepSequence {
public:
    // unloadIfCached unloads path and returns true, or returns false when it is no longer cached.
    using UnloadOne = std::function<bool(const std::string& path)>;

    StepwiseUnload(std::vector<std::string> paths, UnloadOne unloadIfCached)
        : _paths(std::move(paths)), _unloadIfCached(std::move(unloadIfCached)) {}

    bool MoveNext(engine::Yield& out) override {
        while (_next < _paths.size()) {
            if (!_unloadIfCached(_paths[_next++])) continue;
            out = engine::Yield::Frame();
            return true;
        }
        return false;
    }

private:
    std::vector<std::string> _paths;
    UnloadOne _unloadIfCached;
    std::size_t _next = 0;
};

}  // namespace quorin
