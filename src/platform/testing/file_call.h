#pragma once

namespace fchron {

// The kinds of call a test's file system counts, or refuses (FaultingFileSystem).
enum class FileCall {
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
