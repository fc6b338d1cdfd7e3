#pragma once

namespace vorlek {

// Hands the memory the allocator holds free back to the system. glibc keeps what a thread frees
// for that thread's later allocations, so a read that briefly needed tens of MiB would otherwise
// stay resident for as long as the program runs. Costs a walk over the heap (milliseconds):
// call it after a large read and after a profile closes, not per row. Elsewhere nothing happens.
void returnFreeMemoryToSystem();

}  // namespace vorlek
