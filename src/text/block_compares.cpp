/*
 * Joins what the build allows with what the running processor supports to choose 32-byte compares.
 */
#include "text/block_compares.h"

namespace fchron {

bool comparesThirtyTwo(Compares compares) {
#if defined(FCHRON_AVX2_CHOICE)
    return compares == Compares::Widest && __builtin_cpu_supports("avx2");
#else
    (void)compares;
    return false;
#endif
}

}  // namespace fchron
