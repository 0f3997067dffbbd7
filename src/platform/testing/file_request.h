#pragma once

namespace fchron {

// The kinds of request a test's file system counts, or refuses (FaultingFileSystem).
enum class FileRequest {
    OpenForReading,
    OpenForWriting,
    Create,
    OpenForReplacement,
    OpenDevice,
    Read,
    Write,
    Close,
    SetRawMode
};

}  // namespace fchron
