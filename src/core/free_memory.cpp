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

}  // namespace vorlek
