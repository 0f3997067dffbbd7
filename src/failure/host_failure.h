#pragma once

#include <cstddef>

#include "failure/run_failure.h"
#include "platform/host_error.h"

namespace fchron {

// The one place where what the host reported becomes the run's failure. Each request
// has its own table: the same report can mean different failures at opening, at
// creation and at writing.

// A disk or device failure the host reported while a file operation was under way,
// raised as the ordinary failure of that operation; the user is never asked anything.
// `onCharacterDevice` tells a drive that is not ready (71) from a device timing out (24).
[[noreturn]] void convertCriticalError(HostError condition, bool onCharacterDevice,
                                       CallSite where = CallSite());

// The failure number convertCriticalError raises for a condition.
int criticalErrorNumber(HostError condition, bool onCharacterDevice);

// Raises the critical error, if the report is one; otherwise returns.
void raiseIfCritical(HostError error, bool onCharacterDevice, CallSite where = CallSite());

// Opening for output asks the host up to three times.
enum class OutputStep { FirstOpening, Creation, OpeningAfterCreation };

// The requests whose refusals the run's failures are chosen by: opening for input, the
// three steps of opening for output, opening a device, a read or write of a disk file
// (a closing of one open for output among them) and of a character device.
enum class FileRequest {
    InputOpening,
    FirstOpening,
    Creation,
    OpeningAfterCreation,
    DeviceOpening,
    DiskTransfer,
    DeviceTransfer,
};
inline constexpr std::size_t requestCount = 7;

// The one table from what the host reported to the run's failure: the number of the
// failure raised for a report at a request.
int failureNumberOf(HostError error, FileRequest request);
[[noreturn]] void raiseHostFailure(HostError error, FileRequest request,
                                   CallSite where = CallSite());

[[noreturn]] void raiseInputOpenFailure(HostError error, CallSite where = CallSite());
[[noreturn]] void raiseOutputOpenFailure(HostError error, OutputStep step,
                                         CallSite where = CallSite());
[[noreturn]] void raiseDeviceOpenFailure(HostError error, CallSite where = CallSite());
// A read or a write the host refused. (A full disk is the writer's short write.)
[[noreturn]] void raiseTransferFailure(HostError error, bool isDevice, CallSite where = CallSite());

// What the host reported at the closing of a file open for output. Network file systems
// and quotas may report a failed write only there (no space, an I/O error): it is the
// failure of a refused write, a full disk being 61 "Disk full". Returns on None.
void raiseIfWriteFailedAtClose(HostError error, bool isDevice, CallSite where = CallSite());

}  // namespace fchron
