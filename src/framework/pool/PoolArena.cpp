/*
 * Holds the arena's pool list and generation counter, and frees the pools newest first.
 */
#include "framework/pool/PoolArena.h"

namespace quorin {

std::vector<std::unique_ptr<IPool<>>>& PoolArena::Pools() {
    static std::vector<std::unique_ptr<IPool<>>> pools;
    return pools;
}

std::uint64_t& PoolArena::Generation() {
    static std::uint64_t generation = 1;
    return generation;
}

void PoolArena::Reset() {
    ++Generation();
    // Moved out first, so a pool made by a destructor joins the live list.
    auto pools = std::move(Pools());
    Pools().clear();
    while (!pools.empty())
        pools.pop_back();
}

}  // namespace quorin
