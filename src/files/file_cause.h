#pragma once

#include "failure/run_failure.h"
#include "files/open_file.h"
#include "platform/file_system.h"
#include "text/byte_string.h"

namespace fchron {

// The name a failure shows for a file, kept apart from the file, which a failing
// operation may already have closed and freed.
struct CauseName {
    ByteString name;
    bool onHost = false;  // a resolved name, to be looked up on the host
};

// A file's resolved name, or a device's own name; none when memory has run out.
CauseName causeNameOf(const OpenFile& file) noexcept;

// Records on the failure which file it concerns and, for a resolved name, where that
// leads on the host, unless a cause is recorded already. The host is asked only once
// a failure has happened; running out of memory here leaves the cause out.
void recordFileCause(RunFailure& failure, FileAction action, const CauseName& name,
                     FileSystem& files);

// For a failure that no file operation explains (a malformed line of the caller log),
// the file open at the time, if any: "while reading" or "while writing" it.
void recordOpenFileCause(RunFailure& failure, const OpenFile* open, FileSystem& files);

}  // namespace fchron
