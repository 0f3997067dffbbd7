#pragma once

#include <cstdio>
#include <cstdlib>

namespace fchron::fuzz {

// A broken property ends the run as a crash, so that libFuzzer keeps the input that broke it.
inline void require(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", property);
        std::abort();
    }
}

[[noreturn]] inline void broken(const char* property) {
    require(false, property);
    std::abort();
}

}  // namespace fchron::fuzz
