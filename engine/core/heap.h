#pragma once
// The C allocator keeps the memory a program frees for its own reuse, so the peak of a one-off piece
// of work (a stage built, a batch of pictures drawn) would stay resident for the rest of the run.

namespace engine {

// Hands the allocator's free pages back to the system; false where the allocator cannot. Takes from
// a fraction of a millisecond to a few on a heap of the game's size: for worker threads and tools.
bool ReturnFreeHeap();
// The same on a thread of its own, so that the frame that asks does not wait; requests made while one
// runs are folded into one more.
void ReturnFreeHeapSoon();

}  // namespace engine
