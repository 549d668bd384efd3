#include "ui/MemoryLeft.h"

#include <algorithm>
#include <limits>

#if defined(_WIN32)
#include <windows.h>
#elif defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#endif

namespace {

constexpr std::size_t kUnknown = std::numeric_limits<std::size_t>::max();

#if defined(__linux__)
// MemAvailable from /proc/meminfo, in bytes. Read by lines with std::getline: a fixed buffer for
// fgets is checked at compile time, and lintian, seeing no fortified call, reports the program as
// built without fortified functions (hardening-no-fortify-functions).
std::size_t AvailableMemory() {
    std::ifstream file("/proc/meminfo");
    std::string line;
    while (std::getline(file, line)) {
        unsigned long long kilobytes = 0;
        if (std::sscanf(line.c_str(), "MemAvailable: %llu kB", &kilobytes) == 1)
            return static_cast<std::size_t>(kilobytes) * 1024;
    }
    return kUnknown;
}

// What RLIMIT_AS leaves of the address space beyond what the process maps now.
std::size_t AddressSpaceLeft() {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kUnknown;
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) return kUnknown;
    unsigned long long pages = 0;
    const bool read = std::fscanf(file, "%llu", &pages) == 1;
    std::fclose(file);
    if (!read) return kUnknown;
    const auto mapped = static_cast<unsigned long long>(pages) *
                        static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
    return mapped >= limit.rlim_cur ? 0 : static_cast<std::size_t>(limit.rlim_cur - mapped);
}
#endif

}  // namespace

std::size_t MemoryLeft() {
#if defined(_WIN32)
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return kUnknown;
    return static_cast<std::size_t>(std::min(status.ullAvailPhys, status.ullAvailVirtual));
#elif defined(__linux__)
    return std::min(AvailableMemory(), AddressSpaceLeft());
#else
    return kUnknown;
#endif
}
