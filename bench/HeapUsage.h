// How much memory the process holds, for measuring what a structure costs: the heap's bytes
// handed out and not taken back, and the pages resident in memory, each read as a difference
// around building the structure.
#pragma once

#include <cstddef>

// Bytes in use in every malloc arena plus the blocks malloc maps on its own.
std::size_t HeapInUse();

// Bytes of the process's memory resident in RAM now (the resident set).
std::size_t ResidentBytes();
