#include "core/huge_pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vorlek {

#if defined(__linux__)
namespace {

// The whole pages inside a buffer of at least `smallest` bytes, as madvise takes them; none for
// a smaller buffer or one that holds no whole page.
bool wholePagesWithin(const void *data, std::size_t bytes, std::size_t smallest, void *&begin, std::size_t &size)
{
    constexpr std::uintptr_t page = 4096;
    if (data == nullptr || bytes < smallest) {
        return false;
    }
    const auto first = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(page - 1);
    if (end <= first) {
        return false;
    }
    begin = reinterpret_cast<void *>(first);
    size = end - first;
    return true;
}

}  // namespace
#endif

void adviseHugePages(const void *data, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // A buffer of one huge page's size may hold none whole; from there on it usually holds one.
    constexpr std::size_t smallest = std::size_t(2) << 20;
    void *begin = nullptr;
    std::size_t size = 0;
    if (wholePagesWithin(data, bytes, smallest, begin, size)) {
        // Advice only: a refusal (no transparent huge pages here) leaves ordinary pages.
        madvise(begin, size, MADV_HUGEPAGE);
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
    void *begin = nullptr;
    std::size_t size = 0;
    if (wholePagesWithin(data, bytes, smallest, begin, size)) {
        madvise(begin, size, populateWrite);
    }
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace vorlek
