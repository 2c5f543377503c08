#pragma once
// Heap allocations of the whole process so far; a benchmark linking AllocationCounter.cpp replaces the
// global operator new and delete to count them.

namespace benchsupport {
long long Allocations();
// With TORQLY_ALLOC_TRACE set, the allocations between TraceBegin and TraceEnd keep their call
// stacks; TraceEnd prints the most frequent ones to stderr as module offsets (feed them to addr2line).
void TraceBegin();
void TraceEnd();
}  // namespace benchsupport
