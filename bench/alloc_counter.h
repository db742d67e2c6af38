#pragma once
// Heap allocations made so far by this benchmark binary (it replaces the global operator new).

#include <cstdint>

namespace bench {
uint64_t Allocations();
}
