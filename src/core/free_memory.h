#pragma once

namespace vorlek {

// Hands the memory the allocator holds free back to the system. glibc keeps what a thread frees
// for that thread's later allocations, so a read that briefly needed tens of MiB would otherwise
// stay resident for as long as the program runs. Costs a walk over the heap (milliseconds):
// call it after a large read and after a profile closes, not per row. Elsewhere nothing happens.
void returnFreeMemoryToSystem();

// From now on, each block of 256 KiB or more gets pages of its own, which go back to the system
// as it is freed. glibc would raise that threshold each time such a block is freed; a pass's
// large buffers then land in the heap and, once freed, stay resident between the blocks still
// in use, which no trim can return. Called once, as the program starts.
void giveLargeBlocksPagesOfTheirOwn();

}  // namespace vorlek
