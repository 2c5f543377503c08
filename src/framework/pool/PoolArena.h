#pragma once
// Owner of every pool object. Pools are never freed while items may still point at them: a
// disposed pool stays here (it still takes its items back) until Reset(), which tests and
// process tear-down use. The generation tells class-wide slots that a reset happened.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "framework/pool/IPool.h"

namespace quorin {

class PoolArena {
public:
    template <class P, class... Args>
    static P* Make(Args&&... args) {
        auto owned = std::make_unique<P>(std::forward<Args>(args)...);
        P* raw = owned.get();
        Pools().push_back(std::move(owned));
        return raw;
    }
    static std::uint64_t generation() { return Generation(); }
    // Frees every pool and the plain items they hold. Nothing may use a pooled item afterwards.
    static void Reset();

private:
    static std::vector<std::unique_ptr<IPool<>>>& Pools();
    static std::uint64_t& Generation();
};

}  // namespace quorin
