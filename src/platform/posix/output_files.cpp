/*
 * Puts one check before the host file replacement: where something other than a regular file
 * stands, both the replacement and its forecast are refused with the same words. stat follows
 * symbolic links, so a link to a regular file passes.
 */
#include "platform/posix/output_files.h"

#include <sys/stat.h>

#include "platform/host_file.h"

namespace fchron {

namespace {

constexpr std::string_view notRegular = "it is not a regular file";

// Whether something other than a regular file stands at the path.
bool isOtherThanFile(const std::string& hostPath, bool& exists) {
    struct stat status {};
    // Any stat failure counts as not existing, not just a missing file; the replacement then meets
    // the cause itself.
    exists = ::stat(hostPath.c_str(), &status) == 0;
    return exists && !S_ISREG(status.st_mode);
}

}  // namespace

std::string PosixOutputFiles::replaceWhole(const std::string& hostPath, std::string_view bytes) {
    bool exists = false;
    if (isOtherThanFile(hostPath, exists)) {
        return std::string(notRegular);
    }
    return replaceHostFile(hostPath, bytes);
}

OutputFiles::Forecast PosixOutputFiles::forecast(const std::string& hostPath) {
    bool exists = false;
    if (isOtherThanFile(hostPath, exists)) {
        return {true, std::string(notRegular)};
    }
    return {exists, forecastHostReplacement(hostPath)};
}

std::optional<FileIdentity> PosixOutputFiles::identityAt(const std::string& hostPath) {
    struct stat status {};
    if (::stat(hostPath.c_str(), &status) != 0) {
        return std::nullopt;
    }
    // Two names of one file, by hard or symbolic link, give the same pair.
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace fchron
