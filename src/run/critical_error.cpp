/*
 * Maps a condition the host reported to a failure number and raises it as an ordinary failure. The
 * mapping is a function of its own, so the number can be had without raising.
 */
#include "run/critical_error.h"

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
        // Conditions without a case above end here, so a new HostError is raised as a general
        // device error until it gets its own case.
        default:
            return failure::DeviceIoError;
    }
}

void convertCriticalError(HostError condition, bool onCharacterDevice, CallSite where) {
    raiseOrdinary(criticalErrorNumber(condition, onCharacterDevice), where);
}

}  // namespace fchron
