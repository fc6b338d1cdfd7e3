#pragma once

#include <cstddef>

namespace vorlek {

// Asks the kernel to back a large buffer with 2 MiB pages before it is first written. Filling a
// list of 100,000 records touches some 12,000 fresh 4 KiB pages, and each first touch is a page
// fault: on virtual machines that costs more than reading the rows. Only the whole pages inside
// the buffer are advised, and only for buffers of a few MiB and more; elsewhere, or where the
// system has no such advice, nothing happens.
void adviseHugePages(const void *data, std::size_t bytes);

}  // namespace vorlek
