/*
 * Counts heap allocations in a process-wide total and a per-thread one, both of which only grow,
 * so a caller measures by taking the difference of two readings. The operator new forms go through
 * Allocate or AllocateAligned, which count once and then call glibc's internal entry points.
 * Calling the malloc replaced below instead would count the same allocation twice. Frees are not
 * counted.
 */
#include "bench/alloc_counter.h"

#include <execinfo.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with this macro, clang through __has_feature. That test is nested
// because a compiler without __has_feature could not parse it in the same condition.
#define BENCH_COUNT_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BENCH_COUNT_MALLOC 0
#endif
#endif
#ifndef BENCH_COUNT_MALLOC
#define BENCH_COUNT_MALLOC 1
#endif

#if BENCH_COUNT_MALLOC
// glibc's own allocator, under the names it exports for wrappers like this one.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}
#endif

namespace {

std::atomic<uint64_t> g_allocations{0};
// With the initial-exec model these variables are reached at a fixed offset from the thread
// pointer. Other models may allocate a thread's storage on first access, which would call malloc
// from inside malloc.
thread_local uint64_t t_allocations __attribute__((tls_model("initial-exec"))) = 0;
thread_local bool t_trace __attribute__((tls_model("initial-exec"))) = false;
thread_local bool t_inTrace __attribute__((tls_model("initial-exec"))) = false;

void Count() {
  // Relaxed is enough: the total has to be exact, but it orders no other memory.
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  ++t_allocations;
  // The first backtrace call may itself allocate while it loads its unwinder, which comes back
  // into Count. The flag stops a trace within the trace; such allocations are still counted.
  if (t_trace && !t_inTrace) {
    t_inTrace = true;
    void* frames[24];
    int n = backtrace(frames, 24);
    const char line[] = "--- allocation\n";
    (void)!write(2, line, sizeof line - 1);
    // Writes straight to the descriptor; backtrace_symbols would allocate its result.
    backtrace_symbols_fd(frames, n, 2);
    t_inTrace = false;
  }
}

void* RawMalloc(std::size_t size) {
#if BENCH_COUNT_MALLOC
  return __libc_malloc(size);
#else
  return std::malloc(size);
#endif
}

void RawFree(void* p) {
#if BENCH_COUNT_MALLOC
  __libc_free(p);
#else
  std::free(p);
#endif
}

void* Allocate(std::size_t size) {
  Count();
  // malloc(0) may return null, which would be taken for a failure here, while operator new must
  // return a real pointer even for size 0.
  if (void* p = RawMalloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  Count();
  std::size_t a = static_cast<std::size_t>(align);
#if BENCH_COUNT_MALLOC
  if (void* p = __libc_memalign(a, size ? size : 1)) return p;
#else
  // aligned_alloc wants a multiple of the alignment, so the size is rounded up: 20 bytes at 16
  // become (20 + 15) / 16 * 16 = 32.
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
#endif
  throw std::bad_alloc();
}

}  // namespace

namespace bench {
uint64_t Allocations() { return g_allocations.load(std::memory_order_relaxed); }
uint64_t ThreadAllocations() { return t_allocations; }
bool CountsMalloc() { return BENCH_COUNT_MALLOC != 0; }
void TraceAllocations(bool on) { t_trace = on; }
}  // namespace bench

#if BENCH_COUNT_MALLOC
extern "C" {
void* malloc(size_t size) {
  Count();
  return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
  Count();
  return __libc_calloc(n, size);
}
// Each call counts as one allocation, even when the block is resized in place.
void* realloc(void* p, size_t size) {
  Count();
  return __libc_realloc(p, size);
}
// Replaced together with malloc, so that blocks from __libc_malloc go back to the same allocator.
void free(void* p) { __libc_free(p); }
void* aligned_alloc(size_t align, size_t size) {
  Count();
  return __libc_memalign(align, size);
}
void* memalign(size_t align, size_t size) {
  Count();
  return __libc_memalign(align, size);
}
// Reports failure through the return value and leaves *out untouched then.
int posix_memalign(void** out, size_t align, size_t size) {
  Count();
  void* p = __libc_memalign(align, size);
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}
}
#endif

// Counting replacements of the global allocation functions (this binary only), so that the
// benchmarks can tell how many allocations a frame makes.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// Shares the throwing path and turns its bad_alloc into null; an exception leaving a noexcept
// function would end the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
// The delete forms all end in RawFree: the allocator finds the block from its pointer, so size and
// alignment are not needed, and aligned blocks are freed the same way.
void operator delete(void* p) noexcept { RawFree(p); }
void operator delete[](void* p) noexcept { RawFree(p); }
void operator delete(void* p, std::size_t) noexcept { RawFree(p); }
void operator delete[](void* p, std::size_t) noexcept { RawFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { RawFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { RawFree(p); }
void operator delete(void* p, std::align_val_t) noexcept { RawFree(p); }
void operator delete[](void* p, std::align_val_t) noexcept { RawFree(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { RawFree(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { RawFree(p); }
