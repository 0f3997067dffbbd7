/*
 * Declares the POSIX form of the output files interface, which adds no state of its own.
 */
#pragma once

#include "platform/output_files.h"

namespace fchron {

// Output files replaced with PosixReplacement.
class PosixOutputFiles : public OutputFiles {
  public:
    std::string replaceWhole(const std::string& hostPath, std::string_view bytes) override;
    Forecast forecast(const std::string& hostPath) override;
    // nullopt when the path cannot be looked up.
    std::optional<FileIdentity> identityAt(const std::string& hostPath) override;
};

}  // namespace fchron
