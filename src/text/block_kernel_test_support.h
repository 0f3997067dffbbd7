#pragma once
// For tests: every block kernel of the build, so that a test of a block map, or of the
// kernels themselves, runs with each.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "text/block_kernel.h"

namespace fchron {

// Every kernel this build and this processor have: AVX2, SSE2, portable.
inline std::vector<const BlockKernel*> everyBlockKernel() {
    std::vector<const BlockKernel*> kernels;
    for (const BlockKernel* kernel : {avx2Kernel(), sse2Kernel(), &portableKernel()}) {
        if (kernel) {
            kernels.push_back(kernel);
        }
    }
    return kernels;
}

// A suite of tests run with each kernel: its tests are TEST_P, and it is instantiated with
//   INSTANTIATE_TEST_SUITE_P(EveryKernel, Suite, testing::ValuesIn(everyBlockKernel()),
//                            kernelNameOf);
class EachBlockKernel : public testing::TestWithParam<const BlockKernel*> {
  protected:
    const BlockKernel& kernel() const { return *GetParam(); }
};

// A kernel is shown by its name in a test's parameters.
inline void PrintTo(const BlockKernel* kernel, std::ostream* out) {
    *out << kernel->name();
}

// A test's name ends in its kernel's: "/avx2", "/sse2", "/portable".
inline std::string kernelNameOf(const testing::TestParamInfo<const BlockKernel*>& info) {
    return std::string(info.param->name());
}

}  // namespace fchron
