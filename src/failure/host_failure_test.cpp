#include "failure/host_failure.h"

#include <gtest/gtest.h>

#include <functional>

namespace fchron {
namespace {

struct CriticalCase {
    HostError condition;
    bool onCharacterDevice;
    int number;
    const char* message;
};

TEST(ConvertCriticalError, EachConditionBecomesTheFailureOfTheOperation) {
    const CriticalCase cases[] = {
        {HostError::SharingConflict, false, 70, "Permission denied"},
        {HostError::WriteProtected, false, 70, "Permission denied"},
        {HostError::UnknownUnit, false, 68, "Device unavailable"},
        {HostError::OutOfPaper, true, 27, "Out of paper"},
        {HostError::WriteFault, false, 25, "Device fault"},
        {HostError::NotReady, false, 71, "Disk not ready"},
        {HostError::WrongMedium, false, 72, "Disk-media error"},
        {HostError::NotReady, true, 24, "Device timeout"},
        {HostError::WrongMedium, true, 57, "Device I/O error"},
        {HostError::DeviceFailure, false, 57, "Device I/O error"},
        {HostError::DeviceFailure, true, 57, "Device I/O error"},
    };
    for (const CriticalCase& c : cases) {
        try {
            convertCriticalError(c.condition, c.onCharacterDevice);
            ADD_FAILURE() << "nothing raised for " << static_cast<int>(c.condition);
        } catch (const RunFailure& failure) {
            EXPECT_EQ(failure.number(), c.number) << static_cast<int>(c.condition);
            EXPECT_EQ(failure.message(), c.message);
            // Ordinary, so the armed trap takes it like any other failure.
            EXPECT_EQ(failure.failureClass(), FailureClass::Ordinary);
            EXPECT_EQ(failure.hostError(), c.condition);
        }
    }
}

// The failure keeps what the host reported, so that the host's options can tell a file
// in use from a refused permission, both refused by number.
TEST(HostRefusal, TheFailureKeepsWhatTheHostReported) {
    const std::function<void(HostError)> raises[] = {
        [](HostError e) { raiseInputOpenFailure(e); },
        [](HostError e) { raiseOutputOpenFailure(e, OutputStep::FirstOpening); },
        [](HostError e) { raiseDeviceOpenFailure(e); },
        [](HostError e) { raiseTransferFailure(e, false); },
    };
    for (const auto& raise : raises) {
        for (const HostError error : {HostError::SharingConflict, HostError::AccessDenied}) {
            try {
                raise(error);
                ADD_FAILURE() << "nothing raised";
            } catch (const RunFailure& failure) {
                EXPECT_EQ(failure.hostError(), error);
            }
        }
    }
}

}  // namespace
}  // namespace fchron
