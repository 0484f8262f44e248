#pragma once
// Large blocks a closed result gave back, kept for the next result the
// process reads. Memory handed back to the system comes back with a page
// fault at every first touch, and where the system is a virtual machine
// that reports free pages to its host, each of those faults goes to the
// host as well: a million movements read again into kept blocks skip
// about a third of a second of faults. The blocks kept are bounded and
// shared by every dataset of the process.

#include <cstddef>

namespace dataset::spare {

// Blocks below this size stay with the heap, which reuses them by itself.
inline constexpr size_t kLeastKept = size_t(2) << 20;
// The most bytes kept; beyond it the blocks kept longest are freed.
inline constexpr size_t kMostKept = size_t(512) << 20;

// A block of bytes: a kept one of that size when there is one, otherwise a
// new one from malloc, its whole huge pages asked for. Throws bad_alloc.
void* take(size_t bytes);
// Gives back a block that take answered for the same size.
void give(void* block, size_t bytes);

// The bytes of the blocks kept now, allocated from the heap but held by no result.
size_t keptBytes();
// Frees every kept block.
void release();

} // namespace dataset::spare
