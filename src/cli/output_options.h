#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "outputs/upload_outputs.h"

namespace fchron {

// The uploads in the forms beside the bulletin that a run is asked for: --ansi FILE,
// --ascii FILE, --json FILE (- for standard output), --html FILE, --atom FILE, each
// repeatable for another file, and --count N.
struct OutputOptions {
    std::vector<OutputRequest> outputs;
    std::optional<int> count;
};

inline constexpr int defaultOutputCount = 12;
inline constexpr int largestOutputCount = 100;

// The form an output option's long name asks for, or nullopt for another option.
std::optional<OutputFormat> formatOfOption(std::string_view longName);

// Takes one output option (`shownAs` as the command line gave it) into `options`; the
// usage error, or "".
std::string takeOutputOption(OutputFormat format, const std::optional<std::string>& file,
                             const std::string& shownAs, OutputOptions& options);
std::string takeCountOption(const std::optional<std::string>& value, const std::string& shownAs,
                            OutputOptions& options);
// What the options ask for as a whole that none asks alone: "" when it holds together.
std::string outputOptionsError(const OutputOptions& options);

// The lines of --help that tell of them.
std::string_view outputOptionsHelp();

}  // namespace fchron
