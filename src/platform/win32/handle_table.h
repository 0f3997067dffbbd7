// Windows only: POSIX descriptors are the small numbers the interface speaks of.
#pragma once

#include <map>

#include "platform/file_system.h"

namespace fchron {

// The Windows handles behind the program's file handles: the interface speaks of small
// numbers, as DOS does, and no Windows type leaves the platform layer. The lowest free
// number is given, as a POSIX descriptor is.
class Win32HandleTable {
  public:
    using NativeHandle = void*;  // a HANDLE

    // The number now standing for `native`.
    FileHandle add(NativeHandle native);
    // The handle a number stands for, or INVALID_HANDLE_VALUE (which every request then
    // refuses) when it stands for none.
    NativeHandle find(FileHandle handle) const;
    // The number is free again; its handle, which the caller closes, is returned.
    NativeHandle remove(FileHandle handle);
    bool empty() const { return byNumber_.empty(); }

  private:
    std::map<FileHandle, NativeHandle> byNumber_;
};

}  // namespace fchron
