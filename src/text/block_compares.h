#pragma once

// How the block maps compare the bytes of a block: the widest compares the processor
// has, or sixteen bytes at a time, which every x86-64 processor has. Tests make maps
// both ways.

#if defined(__x86_64__) && !defined(FCHRON_SCALAR)
// 32-byte compares are built beside the 16-byte ones and chosen at run time.
#define FCHRON_AVX2_CHOICE 1
#endif

namespace fchron {

enum class Compares { Widest, Sixteen };

// Whether a map made with these compares takes 32 bytes at a time: the widest, on a
// processor with AVX2.
bool comparesThirtyTwo(Compares compares);

}  // namespace fchron
