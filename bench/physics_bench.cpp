// The 2D physics world on a headless board of 30 planks: time per frame, and heap allocations per
// frame once warm (the target is none).

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include "tests/support/physics_scenes.h"

namespace {

std::atomic<uint64_t> g_allocations{0};

void* Allocate(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}

constexpr int kFrames = 600;
constexpr int kWarmupFrames = 60;

}  // namespace

// Counting replacements of the global allocation functions (this binary only), so that the
// benchmarks can tell how many allocations a frame makes.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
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
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

// One iteration runs 600 frames of a fresh board; the reported time is per frame.
static void BM_PhysicsBoardFrame(benchmark::State& state) {
  double allocationsPerFrame = 0;
  int bodies = 0;
  for (auto _ : state) {
    testing_support::PhysicsRuntime physics;
    testing_support::Board board = testing_support::BuildMixedBoard(30);
    auto start = std::chrono::steady_clock::now();
    uint64_t warm = 0;
    for (int f = 0; f < kFrames; ++f) {
      if (f == kWarmupFrames) warm = g_allocations.load(std::memory_order_relaxed);
      physics.rt.Step();
    }
    auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    allocationsPerFrame =
        static_cast<double>(g_allocations.load(std::memory_order_relaxed) - warm) / (kFrames - kWarmupFrames);
    bodies = physics.world->BodyCount();
    benchmark::DoNotOptimize(testing_support::HashPoses(board));
    state.SetIterationTime(elapsed / kFrames);
  }
  state.counters["bodies"] = bodies;
  state.counters["allocs_per_frame"] = allocationsPerFrame;
}
// A few boards are enough: each iteration is 600 frames, while the manual time is one frame.
BENCHMARK(BM_PhysicsBoardFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

// A point and a circle query on the same board, as a tap and the no-more-moves watch make them.
static void BM_PhysicsQueries(benchmark::State& state) {
  testing_support::PhysicsRuntime physics;
  testing_support::Board board = testing_support::BuildMixedBoard(30);
  physics.rt.StepFrames(kWarmupFrames);
  std::vector<engine::Collider2D*> hits;
  hits.reserve(64);
  const uint32_t mask =
      engine::LayerBit(testing_support::kPlankLayer) | engine::LayerBit(testing_support::kPlankHoleLayer);
  uint64_t before = g_allocations.load(std::memory_order_relaxed);
  int i = 0;
  for (auto _ : state) {
    engine::Vec2 at = board.planks[i++ % board.planks.size()].body->Position();
    benchmark::DoNotOptimize(engine::Physics2D::OverlapPoint(at, mask, hits));
    benchmark::DoNotOptimize(engine::Physics2D::OverlapCircle(at, 0.3f, mask, hits));
  }
  state.counters["allocs_per_query_pair"] = benchmark::Counter(
      static_cast<double>(g_allocations.load(std::memory_order_relaxed) - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsQueries);
