#include "core/huge_pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vorlek {

void adviseHugePages(const void *data, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Below two huge pages there is at most one whole huge page to gain.
    constexpr std::size_t smallest = std::size_t(4) << 20;
    constexpr std::uintptr_t page = 4096;
    if (data == nullptr || bytes < smallest) {
        return;
    }
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(page - 1);
    if (end > begin) {
        // Advice only: a refusal (no transparent huge pages here) leaves ordinary pages.
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
    }
#else
    (void)data;
    (void)bytes;
#endif
}

void faultInAtOnce(const void *data, std::size_t bytes)
{
#if defined(__linux__)
    // Linux 5.14 and later; an older kernel refuses it, and the pages fault in as they are written.
    constexpr int populateWrite = 23;  // MADV_POPULATE_WRITE
    constexpr std::size_t smallest = std::size_t(64) << 10;
    constexpr std::uintptr_t page = 4096;
    if (data == nullptr || bytes < smallest) {
        return;
    }
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(page - 1);
    if (end > begin) {
        madvise(reinterpret_cast<void *>(begin), end - begin, populateWrite);
    }
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace vorlek
