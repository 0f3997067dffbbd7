#pragma once

// The host services of the host this build is for, under names that say nothing of it:
// the code above the platform layer makes its services from these alone. The build
// compiles the implementations of one host only.

#include "platform/standard_streams.h"

#if defined(_WIN32)

#include "platform/win32/change_watch.h"
#include "platform/win32/clock.h"
#include "platform/win32/file_system.h"
#include "platform/win32/keyboard.h"
#include "platform/win32/output_files.h"
#include "platform/win32/standard_output.h"
#include "platform/win32/system_info.h"
#include "platform/win32/terminal.h"

namespace fchron {
using HostChangeWatch = Win32ChangeWatch;
using HostClock = Win32Clock;
using HostFileSystem = Win32FileSystem;
using HostKeyboard = Win32Keyboard;
using HostOutputFiles = Win32OutputFiles;
using HostStandardOutput = Win32StandardOutput;
using HostSystemInfo = Win32SystemInfo;
using HostTerminal = Win32Terminal;
}  // namespace fchron

#else

#include "platform/posix/change_watch.h"
#include "platform/posix/clock.h"
#include "platform/posix/file_system.h"
#include "platform/posix/keyboard.h"
#include "platform/posix/output_files.h"
#include "platform/posix/standard_output.h"
#include "platform/posix/system_info.h"
#include "platform/posix/terminal.h"

namespace fchron {
using HostChangeWatch = PosixChangeWatch;
using HostClock = PosixClock;
using HostFileSystem = PosixFileSystem;
using HostKeyboard = PosixKeyboard;
using HostOutputFiles = PosixOutputFiles;
using HostStandardOutput = PosixStandardOutput;
using HostSystemInfo = PosixSystemInfo;
using HostTerminal = PosixTerminal;
}  // namespace fchron

#endif
