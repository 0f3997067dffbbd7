/*
 * Adds to a failure already under way the name of the file it concerns and, for a resolved name,
 * what a host lookup finds. The name is taken as a separate value first, and running out of memory
 * in either step leaves the failure itself unchanged.
 */
#include "files/file_cause.h"

#include <new>

#include "files/name_resolver.h"

namespace fchron {

CauseName causeNameOf(const OpenFile& file) noexcept {
    try {
        if (file.isNamedDevice()) {
            return {deviceNameOf(file.device), false};
        }
        return {file.resolvedName, true};
    } catch (const std::bad_alloc&) {
        return {};
    }
}

void recordFileCause(RunFailure& failure, FileAction action, const CauseName& name,
                     FileSystem& files) {
    // An empty name with onHost false is what causeNameOf gives when memory runs out, so there is
    // nothing to record.
    if (failure.cause() || (name.name.empty() && !name.onHost)) {
        return;
    }
    try {
        FailureCause cause{action, name.name};
        if (name.onHost) {
            cause.host = files.lookUp(name.name);
        }
        failure.recordCause(std::move(cause));
    } catch (const std::bad_alloc&) {
        // The failure itself matters more than the account of it.
    }
}

void recordOpenFileCause(RunFailure& failure, const OpenFile* open, FileSystem& files) {
    if (open) {
        const FileAction action =
            open->mode == FileMode::Input ? FileAction::WhileReading : FileAction::WhileWriting;
        recordFileCause(failure, action, causeNameOf(*open), files);
    }
}

}  // namespace fchron
