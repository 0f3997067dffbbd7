#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fchron {

// The components of a resolved name or a part of it, in order: "\" and "/" both
// separate, and a run of separators counts as one ("TRIBBS\\MWORK" has two).
std::vector<std::string> componentsOf(std::string_view name);

}  // namespace fchron
