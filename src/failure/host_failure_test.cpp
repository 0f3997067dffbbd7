/*
 * Runs convertCriticalError over a table of conditions and checks the number, message and class of
 * the RunFailure it throws. An exception of another type is not caught here, so the framework
 * reports it as a failed test.
 */
#include "failure/host_failure.h"

#include <gtest/gtest.h>

namespace fchron {
namespace {

struct CriticalCase {
    HostError condition;
    bool onCharacterDevice;
    int number;
    const char* message;
};

TEST(ConvertCriticalError, EachConditionBecomesTheFailureOfTheOperation) {
    // NotReady and WrongMedium stand here with both flags because the flag changes their number;
    // DeviceFailure does too, to show that its number stays 57. The numbers are written out, so a
    // changed constant in the failure namespace shows up.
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
            // Compares the text, not the pointer, and so covers failureMessage too.
            EXPECT_EQ(failure.message(), c.message);
            // Ordinary, so the armed trap takes it like any other failure.
            EXPECT_EQ(failure.failureClass(), FailureClass::Ordinary);
        }
    }
}

}  // namespace
}  // namespace fchron
