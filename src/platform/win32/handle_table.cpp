#include "platform/win32/handle_table.h"

#include <windows.h>

namespace fchron {

FileHandle Win32HandleTable::add(NativeHandle native) {
    FileHandle number = 0;
    for (const auto& [used, unused] : byNumber_) {
        if (used != number) {
            break;
        }
        ++number;
    }
    byNumber_.emplace(number, native);
    return number;
}

Win32HandleTable::NativeHandle Win32HandleTable::find(FileHandle handle) const {
    const auto found = byNumber_.find(handle);
    return found == byNumber_.end() ? INVALID_HANDLE_VALUE : found->second;
}

Win32HandleTable::NativeHandle Win32HandleTable::remove(FileHandle handle) {
    const auto found = byNumber_.find(handle);
    if (found == byNumber_.end()) {
        return INVALID_HANDLE_VALUE;
    }
    const NativeHandle native = found->second;
    byNumber_.erase(found);
    return native;
}

}  // namespace fchron
