// How many bytes the process's heap has handed out and not taken back, for measuring what a
// structure costs: the difference around building it, malloc's own chunk overhead included.
#pragma once

#include <cstddef>

// Bytes in use in every malloc arena plus the blocks malloc maps on its own.
std::size_t HeapInUse();
