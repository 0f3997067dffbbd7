/*
 * Builds and throws the ordinary failures: raiseOrdinary throws what ordinaryFailure makes from
 * the number, its text from failureMessage and the packed source position from locationOf.
 */
#include "failure/run_failure.h"

#include <string_view>

namespace fchron {

// The views point at string literals, which last for the whole run, so RunFailure can keep one
// without copying it. An unlisted number still gets a text.
std::string_view failureMessage(int number) {
    switch (number) {
        case failure::IllegalFunctionCall:
            return "Illegal function call";
        case failure::OutOfMemory:
            return "Out of memory";
        case failure::OutOfStringSpace:
            return "Out of string space";
        case failure::DeviceTimeout:
            return "Device timeout";
        case failure::DeviceFault:
            return "Device fault";
        case failure::OutOfPaper:
            return "Out of paper";
        case failure::BadFileNameOrNumber:
            return "Bad file name or number";
        case failure::FileNotFound:
            return "File not found";
        case failure::BadFileMode:
            return "Bad file mode";
        case failure::FileAlreadyOpen:
            return "File already open";
        case failure::DeviceIoError:
            return "Device I/O error";
        case failure::DiskFull:
            return "Disk full";
        case failure::InputPastEndOfFile:
            return "Input past end of file";
        case failure::BadFileName:
            return "Bad file name";
        case failure::TooManyFiles:
            return "Too many files";
        case failure::DeviceUnavailable:
            return "Device unavailable";
        case failure::PermissionDenied:
            return "Permission denied";
        case failure::DiskNotReady:
            return "Disk not ready";
        case failure::DiskMediaError:
            return "Disk-media error";
        case failure::PathFileAccessError:
            return "Path/File access error";
        case failure::PathNotFound:
            return "Path not found";
        default:
            return "Unprintable error";
    }
}

std::uint32_t locationOf(CallSite where) {
    // Segment from the file name, offset from the line: stable for a given build.
    std::uint32_t segment = 0x1000;
    for (char c : std::string_view(where.file)) {
        // The cast gives the same sum whether char is signed or not, and the mask keeps the
        // segment to 16 bits. For a file named "a", 0x1000 * 31 + 97 is masked to 0xF061.
        segment = (segment * 31 + static_cast<unsigned char>(c)) & 0xFFFF;
    }
    const std::uint32_t offset = (where.line * 16) & 0xFFFF;
    return (segment << 16) | offset;
}

// Returned rather than thrown, so a caller can still record a cause on it first.
RunFailure ordinaryFailure(int number, CallSite where) {
    return RunFailure(number, failureMessage(number), FailureClass::Ordinary, locationOf(where));
}

void raiseOrdinary(int number, CallSite where) {
    throw ordinaryFailure(number, where);
}

}  // namespace fchron
