#include "failure/host_failure.h"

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

void raiseInputOpenFailure(HostError error, CallSite where) {
    raiseIfCritical(error, false, where);
    switch (error) {
        case HostError::PathNotFound:
            raiseReported(failure::PathNotFound, error, where);
        case HostError::SharingConflict:
            raiseReported(failure::PermissionDenied, error, where);
        case HostError::AccessDenied:
            raiseReported(failure::PathFileAccessError, error, where);
        default:
            raiseReported(failure::FileNotFound, error, where);
    }
}

void raiseOutputOpenFailure(HostError error, OutputStep step, CallSite where) {
    raiseIfCritical(error, false, where);
    switch (error) {
        case HostError::PathNotFound:
            if (step == OutputStep::FirstOpening) {
                raiseReported(failure::PathNotFound, error, where);
            }
            break;
        case HostError::SharingConflict:
            raiseReported(step == OutputStep::Creation ? failure::PathFileAccessError
                                                       : failure::PermissionDenied,
                          error, where);
        case HostError::AccessDenied:
            raiseReported(failure::PathFileAccessError, error, where);
        case HostError::NotFound:
            if (step != OutputStep::FirstOpening) {
                raiseReported(failure::FileNotFound, error, where);
            }
            break;
        default:
            break;
    }
    raiseReported(failure::TooManyFiles, error, where);
}

void raiseDeviceOpenFailure(HostError error, CallSite where) {
    raiseIfCritical(error, true, where);
    switch (error) {
        case HostError::SharingConflict:
            raiseReported(failure::PermissionDenied, error, where);
        case HostError::AccessDenied:
            raiseReported(failure::PathFileAccessError, error, where);
        default:
            raiseReported(failure::DeviceUnavailable, error, where);
    }
}

void raiseTransferFailure(HostError error, bool isDevice, CallSite where) {
    raiseIfCritical(error, isDevice, where);
    if (isDevice) {
        raiseReported(failure::DeviceIoError, error, where);
    }
    raiseReported(error == HostError::SharingConflict ? failure::PermissionDenied
                                                      : failure::PathFileAccessError,
                  error, where);
}

void raiseIfWriteFailedAtClose(HostError error, bool isDevice, CallSite where) {
    if (error == HostError::None) {
        return;
    }
    if (error == HostError::DiskFull && !isDevice) {
        raiseReported(failure::DiskFull, error, where);
    }
    raiseTransferFailure(error, isDevice, where);
}

}  // namespace fchron
