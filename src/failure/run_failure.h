#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/file_system.h"

namespace fchron {

enum class FailureClass { Ordinary, Internal, StartUp };

// The ordinary failure numbers the primitives raise; each has one fixed message.
namespace failure {
inline constexpr int IllegalFunctionCall = 5;
inline constexpr int OutOfMemory = 7;
inline constexpr int OutOfStringSpace = 14;
inline constexpr int DeviceTimeout = 24;
inline constexpr int DeviceFault = 25;
inline constexpr int OutOfPaper = 27;
inline constexpr int BadFileNameOrNumber = 52;
inline constexpr int FileNotFound = 53;
inline constexpr int BadFileMode = 54;
inline constexpr int FileAlreadyOpen = 55;
inline constexpr int DeviceIoError = 57;
inline constexpr int DiskFull = 61;
inline constexpr int InputPastEndOfFile = 62;
inline constexpr int BadFileName = 64;
inline constexpr int TooManyFiles = 67;
inline constexpr int DeviceUnavailable = 68;
inline constexpr int PermissionDenied = 70;
inline constexpr int DiskNotReady = 71;
inline constexpr int DiskMediaError = 72;
inline constexpr int PathFileAccessError = 75;
inline constexpr int PathNotFound = 76;
}  // namespace failure

// The fixed message of an ordinary failure number ("Input past end of file" for 62).
std::string_view failureMessage(int number);

// What the operation on a file was doing when it failed.
enum class FileAction {
    OpenForReading,
    OpenForWriting,
    Read,
    Write,
    Close,
    WhileReading,  // something else failed while the file was open for reading
    WhileWriting,
};

// Which file a failure concerns and where its name led on the host: set where it is
// known, for the reports of the host's options. The plain run never shows it.
struct FailureCause {
    FileAction action = FileAction::OpenForReading;
    // The resolved DOS name; a device's name; the name as given when it did not resolve.
    std::string fileName{};
    std::optional<HostEntry> host{};  // where the name led, when it was looked up
    std::string note{};               // what else the raising part knows
};

// A failure raised by any operation of the run; caught only by the run driver.
// `location` stands for the place in the program that called the failing operation;
// the untrapped report shows it as segment:offset. Every message is a fixed text of the
// program's own, so a failure is made without memory: running out of it can be said.
class RunFailure {
  public:
    RunFailure(int number, std::string_view message, FailureClass failureClass,
               std::uint32_t location)
        : number_(number), message_(message), failureClass_(failureClass), location_(location) {}

    int number() const { return number_; }
    std::string_view message() const { return message_; }
    FailureClass failureClass() const { return failureClass_; }
    std::uint32_t location() const { return location_; }

    const std::optional<FailureCause>& cause() const { return cause_; }
    // The first cause recorded stays: it is the one nearest to the failure.
    void recordCause(FailureCause cause) {
        if (!cause_) {
            cause_ = std::move(cause);
        }
    }
    // What the host reported, where the failure is the host's refusal.
    HostError hostError() const { return hostError_; }
    void recordHostError(HostError error) { hostError_ = error; }
    void addNote(std::string note) {
        if (cause_) {
            cause_->note = std::move(note);
        }
    }

  private:
    int number_;
    std::string_view message_;  // fixed text, never freed
    FailureClass failureClass_;
    std::uint32_t location_;
    std::optional<FailureCause> cause_;
    HostError hostError_ = HostError::None;
};

// The place in the source that called a failing operation. Taken by default arguments,
// which the compiler fills in at each call (std::source_location is not available to
// every compiler this builds with).
struct CallSite {
    // Both default arguments are filled in where a CallSite is made by default.
    CallSite(const char* inFile = __builtin_FILE(), unsigned atLine = __builtin_LINE())
        : file(inFile), line(atLine) {}

    const char* file;
    unsigned line;
};

// A program location as a 32-bit segment:offset, derived from the source position.
std::uint32_t locationOf(CallSite where);

// Raises the ordinary failure `number` with its fixed message.
[[noreturn]] void raiseOrdinary(int number, CallSite where = CallSite());

// Builds (without raising) the ordinary failure `number`.
RunFailure ordinaryFailure(int number, CallSite where = CallSite());

}  // namespace fchron
