#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/host.h"
#include "platform/testing/fake_file_system.h"
#include "platform/testing/scratch_folder.h"

namespace fchron {

// Drives for a test to hold a file system to, each with the same few steps: a scratch
// folder of the real host, and the in-memory store. Relative names have "/" between
// their parts, spelled as the drive is to hold them.

// A scratch folder of the real host, reached as drive D:.
class HostScratch : public ScratchFolder {
  public:
    static constexpr const char* name = "host";
    static constexpr std::size_t readAheadSize = HostFileSystem::readAheadSize;

    HostScratch() : files_({{'D', root().string()}}) {}

    FileSystem& files() { return files_; }
    std::string drive() const { return "D:"; }
    // The host path lookUp gives for it.
    std::string hostPath(const std::string& relative) const {
        std::filesystem::path path = relative.empty() ? root() : root() / relative;
        return path.make_preferred().string();
    }
    // Another file put in the place of one, which may be open: the old one is moved
    // away first, as no host renames over an open file.
    void swapIn(const std::string& relative, const std::string& bytes) {
        put("swap", bytes);
        std::filesystem::rename(root() / relative, root() / ("gone" + std::to_string(++swaps_)));
        std::filesystem::rename(root() / "swap", root() / relative);
    }

  private:
    HostFileSystem files_;
    int swaps_ = 0;
};

// The in-memory store, its root reached as drive C:.
class MemoryScratch {
  public:
    static constexpr const char* name = "memory";
    static constexpr std::size_t readAheadSize = 256 * 1024;

    MemoryScratch() { files_.readAheadInPieces(readAheadSize); }

    FileSystem& files() { return files_; }
    std::string drive() const { return "C:"; }
    void put(const std::string& relative, const std::string& bytes) {
        files_.addFile(key(relative), bytes);
    }
    std::string contents(const std::string& relative) const {
        return files_.contents(key(relative));
    }
    bool exists(const std::string& relative) const { return files_.exists(key(relative)); }
    std::vector<std::string> entries(const std::string& relative) const {
        return files_.entries(key(relative));
    }
    std::string hostPath(const std::string& relative) const {
        std::string path = relative.empty() ? "C:" : key(relative);
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    }
    void swapIn(const std::string& relative, const std::string& bytes) {
        put("swap", bytes);
        files_.moveFile(key(relative), key("gone" + std::to_string(++swaps_)));
        files_.moveFile(key("swap"), key(relative));
    }

  private:
    static std::string key(const std::string& relative) { return "C:\\" + relative; }

    FakeFileSystem files_;
    int swaps_ = 0;
};

// Both drives, for a typed test, each named for what it is.
using ScratchDrives = ::testing::Types<HostScratch, MemoryScratch>;
struct ScratchDriveNames {
    template <typename Scratch>
    static std::string GetName(int) {
        return Scratch::name;
    }
};

}  // namespace fchron
