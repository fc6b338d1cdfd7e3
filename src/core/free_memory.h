#pragma once

namespace vorlek {

// Hands the memory the allocator holds free back to the system. glibc keeps what a thread frees
// for that thread's later allocations, so a read that briefly needed tens of MiB would otherwise
// stay resident for as long as the program runs. Costs a walk over the heap (milliseconds):
// call it after a large read and after a profile closes, not per row. Elsewhere nothing happens.
void returnFreeMemoryToSystem();

// Fixes the allocator's thresholds for the program's life. glibc raises them each time a large
// block is freed: its heap then keeps up to twice the largest block freed (as much as 64 MiB)
// resident at its top instead of handing it back. Blocks under 32 MiB stay in the heap, so a save
// that builds a list of a few MiB reuses freed memory rather than faulting in fresh pages.
// Called once, as the program starts.
void keepAllocatorThresholdsFixed();

}  // namespace vorlek
