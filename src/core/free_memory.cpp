#include "core/free_memory.h"

#if defined(__linux__)
#include <malloc.h>
#endif

namespace vorlek {

void returnFreeMemoryToSystem()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void keepAllocatorThresholdsFixed()
{
#if defined(__GLIBC__)
    // Setting it leaves the trim threshold at its default (128 KiB) for good.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#endif
}

}  // namespace vorlek
