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

void giveLargeBlocksPagesOfTheirOwn()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

}  // namespace vorlek
