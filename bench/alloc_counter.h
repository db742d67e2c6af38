#pragma once
// Heap allocations made so far by this benchmark binary. It replaces the global operator new and, in
// builds without AddressSanitizer (which owns the C allocator there), malloc, calloc, realloc and the
// aligned forms too, so that allocations by C libraries (SDL, SDL_mixer, cairo) count as well.

#include <cstdint>

namespace bench {
// Every thread.
uint64_t Allocations();
// The calling thread only (the main thread must allocate nothing during play; workers may).
uint64_t ThreadAllocations();
// Whether the C allocator is counted too.
bool CountsMalloc();
// While on, every counted allocation of the calling thread prints a backtrace to stderr (finding
// what still allocates).
void TraceAllocations(bool on);
}  // namespace bench
