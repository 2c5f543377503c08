#pragma once
// Heap allocations of the whole process so far; a benchmark linking AllocationCounter.cpp replaces the
// global operator new and delete to count them.

#include <benchmark/benchmark.h>

namespace benchsupport {
long long Allocations();

// Heap allocations per iteration, the first (warm-up) iteration left out: Tick at the start of each.
class AllocsPerOp {
public:
    void Tick() {
        if (_iterations++ == 1) _start = Allocations();
    }
    void Report(benchmark::State& state, const char* counter = "allocs/op") const {
        if (_iterations < 2) return;
        state.counters[counter] =
            static_cast<double>(Allocations() - _start) / static_cast<double>(_iterations - 1);
    }

private:
    long long _start = 0;
    long long _iterations = 0;
};

// With TORQLY_ALLOC_TRACE set, the allocations between TraceBegin and TraceEnd keep their call
// stacks; TraceEnd prints the most frequent ones to stderr as module offsets (feed them to addr2line).
void TraceBegin();
void TraceEnd();
}  // namespace benchsupport
