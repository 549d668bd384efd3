#include "catalog/HugePages.h"

#include <cstdint>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

void AdviseHugePages(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(data) % kHugePageBytes;
    const std::size_t skip = misalignment == 0 ? 0 : kHugePageBytes - misalignment;
    if (bytes <= skip) return;
    const std::size_t length = (bytes - skip) / kHugePageBytes * kHugePageBytes;
    if (length > 0) madvise(static_cast<char*>(data) + skip, length, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}
