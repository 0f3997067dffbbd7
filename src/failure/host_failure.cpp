/*
 * Turns what the host reported into a thrown RunFailure, with a separate choice of number for each
 * kind of request. The open and transfer functions first pass the report to raiseIfCritical; only
 * a report that isCriticalError turns down reaches their own tables. Every throw goes through
 * raiseOrdinary with the caller's CallSite handed on, since leaving it out would record a line of
 * these helpers as the failure's location.
 */
#include "failure/host_failure.h"

namespace fchron {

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

// Does not test the condition: one without a case of its own, even None, is raised as 57.
void convertCriticalError(HostError condition, bool onCharacterDevice, CallSite where) {
    raiseOrdinary(criticalErrorNumber(condition, onCharacterDevice), where);
}

void raiseIfCritical(HostError error, bool onCharacterDevice, CallSite where) {
    if (isCriticalError(error)) {
        convertCriticalError(error, onCharacterDevice, where);
    }
}

void raiseInputOpenFailure(HostError error, CallSite where) {
    raiseIfCritical(error, false, where);
    // No case needs a break, because raiseOrdinary never returns; a case that could return would
    // fall into the next one.
    switch (error) {
        case HostError::PathNotFound:
            raiseOrdinary(failure::PathNotFound, where);
        case HostError::SharingConflict:
            raiseOrdinary(failure::PermissionDenied, where);
        case HostError::AccessDenied:
            raiseOrdinary(failure::PathFileAccessError, where);
        default:
            raiseOrdinary(failure::FileNotFound, where);
    }
}

void raiseOutputOpenFailure(HostError error, OutputStep step, CallSite where) {
    raiseIfCritical(error, false, where);
    switch (error) {
        // The step decides: a missing path is 76 at the first opening, but at the two later steps
        // it leaves the switch and ends as 67.
        case HostError::PathNotFound:
            if (step == OutputStep::FirstOpening) {
                raiseOrdinary(failure::PathNotFound, where);
            }
            break;
        case HostError::SharingConflict:
            raiseOrdinary(step == OutputStep::Creation ? failure::PathFileAccessError
                                                       : failure::PermissionDenied,
                          where);
        case HostError::AccessDenied:
            raiseOrdinary(failure::PathFileAccessError, where);
        // The reverse of PathNotFound: 67 at the first opening, 53 once creation has been tried.
        case HostError::NotFound:
            if (step != OutputStep::FirstOpening) {
                raiseOrdinary(failure::FileNotFound, where);
            }
            break;
        default:
            break;
    }
    raiseOrdinary(failure::TooManyFiles, where);
}

void raiseDeviceOpenFailure(HostError error, CallSite where) {
    // Passing true makes NotReady 24 here, where the two file openings above get 71.
    raiseIfCritical(error, true, where);
    switch (error) {
        case HostError::SharingConflict:
            raiseOrdinary(failure::PermissionDenied, where);
        case HostError::AccessDenied:
            raiseOrdinary(failure::PathFileAccessError, where);
        default:
            raiseOrdinary(failure::DeviceUnavailable, where);
    }
}

void raiseTransferFailure(HostError error, bool isDevice, CallSite where) {
    raiseIfCritical(error, isDevice, where);
    if (isDevice) {
        raiseOrdinary(failure::DeviceIoError, where);
    }
    raiseOrdinary(error == HostError::SharingConflict ? failure::PermissionDenied
                                                      : failure::PathFileAccessError,
                  where);
}

void raiseIfWriteFailedAtClose(HostError error, bool isDevice, CallSite where) {
    if (error == HostError::None) {
        return;
    }
    // Tested before the general rule, which has no case for a full disk and would give a file 75
    // unless the report counts as critical.
    if (error == HostError::DiskFull && !isDevice) {
        raiseOrdinary(failure::DiskFull, where);
    }
    raiseTransferFailure(error, isDevice, where);
}

}  // namespace fchron
