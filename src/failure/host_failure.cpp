#include "failure/host_failure.h"

#include <iterator>

namespace fchron {

namespace {

// The failure of a refusal, with what the host reported kept for the host's options.
[[noreturn]] void raiseReported(int number, HostError error, CallSite where) {
    RunFailure failure = ordinaryFailure(number, where);
    failure.recordHostError(error);
    throw failure;
}

}  // namespace

int criticalErrorNumber(HostError condition, bool onCharacterDevice) {
    switch (condition) {
        case HostError::SharingConflict:
        case HostError::WriteProtected:
            return failure::PermissionDenied;
        case HostError::UnknownUnit:
            return failure::DeviceUnavailable;
        case HostError::OutOfPaper:
            return failure::OutOfPaper;
        case HostError::WriteFault:
            return failure::DeviceFault;
        case HostError::NotReady:
            return onCharacterDevice ? failure::DeviceTimeout : failure::DiskNotReady;
        case HostError::WrongMedium:
            return onCharacterDevice ? failure::DeviceIoError : failure::DiskMediaError;
        default:
            return failure::DeviceIoError;
    }
}

void convertCriticalError(HostError condition, bool onCharacterDevice, CallSite where) {
    raiseReported(criticalErrorNumber(condition, onCharacterDevice), condition, where);
}

void raiseIfCritical(HostError error, bool onCharacterDevice, CallSite where) {
    if (isCriticalError(error)) {
        convertCriticalError(error, onCharacterDevice, where);
    }
}

namespace {

using namespace failure;

// What the host reported, and the run's failure for it at each request. The critical
// errors come first (criticalErrorNumber); every other report has a row here. A full
// disk or quota is "Disk full" wherever it comes, never a missing file or a full folder.
struct FailureRow {
    HostError error;
    int numbers[requestCount];
};

// clang-format off
constexpr FailureRow failureTable[] = {
    //                          input  first  creat. after  device write  d.write
    {HostError::NotFound,        {FileNotFound, TooManyFiles, FileNotFound, FileNotFound,
                                  DeviceUnavailable, PathFileAccessError, DeviceIoError}},
    {HostError::PathNotFound,    {PathNotFound, PathNotFound, TooManyFiles, TooManyFiles,
                                  DeviceUnavailable, PathFileAccessError, DeviceIoError}},
    {HostError::AccessDenied,    {PathFileAccessError, PathFileAccessError,
                                  PathFileAccessError, PathFileAccessError,
                                  PathFileAccessError, PathFileAccessError, DeviceIoError}},
    {HostError::SharingConflict, {PermissionDenied, PermissionDenied, PathFileAccessError,
                                  PermissionDenied, PermissionDenied, PermissionDenied,
                                  DeviceIoError}},
    {HostError::DirectoryFull,   {FileNotFound, TooManyFiles, TooManyFiles, TooManyFiles,
                                  DeviceUnavailable, PathFileAccessError, DeviceIoError}},
    {HostError::NoFreeHandle,    {FileNotFound, TooManyFiles, TooManyFiles, TooManyFiles,
                                  DeviceUnavailable, PathFileAccessError, DeviceIoError}},
    {HostError::DiskFull,        {DiskFull, DiskFull, DiskFull, DiskFull,
                                  DeviceUnavailable, DiskFull, DeviceIoError}},
    {HostError::Other,           {FileNotFound, TooManyFiles, TooManyFiles, TooManyFiles,
                                  DeviceUnavailable, PathFileAccessError, DeviceIoError}},
};
// clang-format on

bool onDevice(FileRequest request) {
    return request == FileRequest::DeviceOpening || request == FileRequest::DeviceTransfer;
}

}  // namespace

int failureNumberOf(HostError error, FileRequest request) {
    if (isCriticalError(error)) {
        return criticalErrorNumber(error, onDevice(request));
    }
    const auto column = static_cast<std::size_t>(request);
    for (const FailureRow& row : failureTable) {
        if (row.error == error) {
            return row.numbers[column];
        }
    }
    return failureTable[std::size(failureTable) - 1].numbers[column];  // Other
}

void raiseHostFailure(HostError error, FileRequest request, CallSite where) {
    raiseReported(failureNumberOf(error, request), error, where);
}

void raiseInputOpenFailure(HostError error, CallSite where) {
    raiseHostFailure(error, FileRequest::InputOpening, where);
}

void raiseOutputOpenFailure(HostError error, OutputStep step, CallSite where) {
    constexpr FileRequest requests[] = {FileRequest::FirstOpening, FileRequest::Creation,
                                        FileRequest::OpeningAfterCreation};
    raiseHostFailure(error, requests[static_cast<std::size_t>(step)], where);
}

void raiseDeviceOpenFailure(HostError error, CallSite where) {
    raiseHostFailure(error, FileRequest::DeviceOpening, where);
}

// A full disk reported as a refused write is the writer's short write; here it is what
// a read or a closing met.
void raiseTransferFailure(HostError error, bool isDevice, CallSite where) {
    raiseHostFailure(error, isDevice ? FileRequest::DeviceTransfer : FileRequest::DiskTransfer,
                     where);
}

void raiseIfWriteFailedAtClose(HostError error, bool isDevice, CallSite where) {
    if (error != HostError::None) {
        raiseTransferFailure(error, isDevice, where);
    }
}

}  // namespace fchron
