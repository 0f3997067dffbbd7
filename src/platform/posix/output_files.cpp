#include "platform/posix/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/replacement.h"
#include "platform/posix/retry_interrupted.h"

namespace fchron {

namespace {

std::string reasonOf(int error) {
    switch (error) {
        case replacementOnlyInPlace:
            return "it could only be written in place, not replaced whole";
        case replacementRefused:
            return "another file took its place while it was written";
        default:
            return std::strerror(error);
    }
}

int writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count =
            retryInterrupted([&] { return ::write(descriptor, bytes.data(), bytes.size()); });
        if (count < 0) {
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return 0;
}

constexpr std::string_view notRegular = "it is not a regular file";

}  // namespace

OutputFiles::Forecast PosixOutputFiles::forecast(const std::string& hostPath) {
    struct stat status {};
    if (::stat(hostPath.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        return {true, std::string(notRegular)};
    }
    const ReplacementForecast found = forecastReplacement(hostPath);
    return {found.exists, found.error == 0 ? std::string() : reasonOf(found.error)};
}

std::optional<FileIdentity> PosixOutputFiles::identityAt(const std::string& hostPath) {
    struct stat status {};
    if (::stat(hostPath.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino)};
}

std::string PosixOutputFiles::replaceWhole(const std::string& hostPath, std::string_view bytes) {
    // The file replaced is the one checked here: a regular file, or none yet.
    const int existing = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (existing < 0 && errno != ENOENT) {
        return std::strerror(errno);
    }
    if (existing >= 0) {
        struct stat status {};
        if (::fstat(existing, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(existing);
            return std::string(notRegular);
        }
    }
    PosixReplacement replacement;
    const int begun = beginReplacement(hostPath, existing, replacement);
    if (existing >= 0) {
        ::close(existing);
    }
    if (begun != 0) {
        return reasonOf(begun);
    }
    if (const int error = writeAll(replacement.descriptor, bytes); error != 0) {
        abandonReplacement(replacement);
        return reasonOf(error);
    }
    if (const int error = commitReplacement(replacement); error != 0) {
        return reasonOf(error);
    }
    return {};
}

}  // namespace fchron
