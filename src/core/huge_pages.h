#pragma once

#include <cstddef>

namespace vorlek {

// Asks the kernel to back a large buffer with 2 MiB pages before it is first written. Filling a
// list of 100,000 records touches some 12,000 fresh 4 KiB pages, and each first touch is a page
// fault: on virtual machines that costs more than reading the rows. Only the whole pages inside
// the buffer are advised, and only for buffers of 2 MiB and more; elsewhere, or where the
// system has no such advice, nothing happens.
void adviseHugePages(const void *data, std::size_t bytes);

// Faults in, with one call, the whole pages of a fresh buffer about to be written from end to
// end. Each first touch of a page would otherwise be a fault of its own, some 9 us apiece on the
// virtual machines measured; filled after this call, a fresh buffer costs about half as much.
// Buffers under 64 KiB are left alone; where the system has no such call, nothing happens.
void faultInAtOnce(const void *data, std::size_t bytes);

}  // namespace vorlek
