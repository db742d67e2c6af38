#pragma once
// The C allocator keeps the memory a program frees for its own reuse, so the peak of a one-off piece
// of work (a stage built, a batch of pictures drawn) would stay resident for the rest of the run.

namespace engine {

// Hands the allocator's free pages back to the system; false where the allocator cannot. Costs about
// a millisecond on a heap of the game's size: call it after big one-off work, not every frame.
bool ReturnFreeHeap();

}  // namespace engine
