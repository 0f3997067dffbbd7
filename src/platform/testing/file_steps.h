#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace fchron {

// Steps a test takes through any file system, each checking what it asks on the way.

// The whole file read through a handle opened for reading.
inline std::string readAll(FileSystem& files, const std::string& dosName) {
    const OpenResult opened = files.openForReading(dosName);
    EXPECT_EQ(opened.error, HostError::None) << dosName;
    if (opened.error != HostError::None) {
        return {};
    }
    std::string bytes;
    char block[512];
    for (TransferResult r; (r = files.read(opened.handle, block, sizeof block)).count > 0;) {
        bytes.append(block, r.count);
    }
    EXPECT_EQ(files.close(opened.handle), HostError::None);
    return bytes;
}

// The identity of the file a name opens for reading.
inline std::optional<FileIdentity> identityOpened(FileSystem& files, const std::string& dosName) {
    const OpenResult opened = files.openForReading(dosName);
    EXPECT_EQ(opened.error, HostError::None) << dosName;
    const std::optional<FileIdentity> found = files.identityOf(opened.handle);
    files.close(opened.handle);
    return found;
}

// A replacement of the file as it stands now: opened for writing (as the run opens and
// checks it first, and then lets go of it), or none when there is no file of that name
// yet. A checked handle the replacement refused is kept in `checked`, for the test to
// close.
inline OpenResult replacing(FileSystem& files, const std::string& dosName,
                            std::vector<FileHandle>& checked) {
    const OpenResult file = files.openForWriting(dosName);
    if (file.error != HostError::None) {
        return files.openForReplacement(dosName, std::nullopt);
    }
    const OpenResult replacement = files.openForReplacement(dosName, file.handle);
    if (replacement.error == HostError::None) {
        files.discard(file.handle);
    } else {
        checked.push_back(file.handle);
    }
    return replacement;
}

}  // namespace fchron
