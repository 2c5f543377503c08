#pragma once
// Heap allocations of the whole process so far; a benchmark linking AllocationCounter.cpp replaces the
// global operator new and delete to count them.

namespace benchsupport {
long long Allocations();
}  // namespace benchsupport
