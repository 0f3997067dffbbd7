#pragma once

#include <string_view>

namespace fchron {

// The standard streams by their numbers, which every host's C library shares, for the
// constructors of the host's terminal and standard output; noStream stands for none.
constexpr int standardInputStream = 0;
constexpr int standardOutputStream = 1;
constexpr int standardErrorStream = 2;
constexpr int noStream = -1;

// Writes all of `bytes` to a standard stream straight away, taking no memory: for what
// is said when memory itself has run out. What the host refuses is dropped.
void writeWithoutMemory(int stream, std::string_view bytes);

}  // namespace fchron
