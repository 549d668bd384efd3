// Advice to the kernel about large blocks of memory that are about to be filled: back them with
// huge pages where it can. Only advice: it allocates nothing, and without the call (or where the
// kernel has no huge pages) the memory works the same, with more page faults.
#pragma once

#include <cstddef>

// Asks the kernel to back the whole 2 MiB pages inside [data, data + bytes) with huge pages, so
// that filling a large block takes a few page faults instead of one for every 4 KiB.
void AdviseHugePages(void* data, std::size_t bytes);

// The size of one huge page, which a block must span for the advice to matter.
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
