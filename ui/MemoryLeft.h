// How much more memory the program can take before it runs out, as the system tells it: what
// the operating system has available (free memory and the caches it can drop) and, where the
// process's address space is limited, what the limit leaves. It reserves nothing; the answer
// can be stale the moment it is given, so it is a guide for refusing work that cannot fit.
#pragma once

#include <cstddef>

// The bytes left, or the largest size_t where the system does not say.
std::size_t MemoryLeft();
