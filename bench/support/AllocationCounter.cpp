#include "support/AllocationCounter.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <vector>

// Every heap allocation of the benchmark binary is counted here.
namespace {
std::atomic<long long> g_allocations{0};

constexpr int TRACE_DEPTH = 14;
constexpr int TRACE_MAX = 1 << 15;
struct Stack {
    void* frames[TRACE_DEPTH];
    int depth;
};
Stack g_stacks[TRACE_MAX];
std::atomic<int> g_stackCount{0};
std::atomic<bool> g_tracing{false};
thread_local bool t_inTrace = false;

// Kept out of line: the stacks skip exactly this frame and operator new.
[[gnu::noinline]] void Record() {
    if (!g_tracing.load(std::memory_order_relaxed) || t_inTrace) return;
    t_inTrace = true;
    int i = g_stackCount.fetch_add(1, std::memory_order_relaxed);
    if (i < TRACE_MAX) g_stacks[i].depth = ::backtrace(g_stacks[i].frames, TRACE_DEPTH);
    t_inTrace = false;
}
}  // namespace

namespace benchsupport {
long long Allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}

void TraceBegin() {
    if (!std::getenv("TORQLY_ALLOC_TRACE")) return;
    void* warm[2];
    ::backtrace(warm, 2);  // its first call loads the unwinder, which allocates
    g_stackCount = 0;
    g_tracing = true;
}

void TraceEnd() {
    if (!g_tracing.exchange(false)) return;
    int n = std::min(g_stackCount.load(), TRACE_MAX);
    std::map<std::vector<void*>, int> counts;
    for (int i = 0; i < n; ++i)
        ++counts[std::vector<void*>(g_stacks[i].frames + 2, g_stacks[i].frames + g_stacks[i].depth)];
    std::vector<std::pair<int, const std::vector<void*>*>> order;
    for (const auto& [stack, c] : counts)
        order.emplace_back(c, &stack);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::fprintf(stderr, "%d traced allocations, %zu stacks\n", n, order.size());
    for (std::size_t k = 0; k < order.size() && k < 120; ++k) {
        std::fprintf(stderr, "== %d\n", order[k].first);
        for (void* f : *order[k].second) {
            Dl_info info{};
            if (::dladdr(f, &info) && info.dli_fname)
                std::fprintf(stderr, "  %s 0x%lx\n", info.dli_fname,
                             static_cast<unsigned long>(static_cast<char*>(f) -
                                                        static_cast<char*>(info.dli_fbase) - 1));
        }
    }
}
}  // namespace benchsupport

// The replaced operators pair new with free on purpose; GCC cannot see that they belong together.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    Record();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    Record();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return ::operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    Record();
    std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return ::operator new(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
