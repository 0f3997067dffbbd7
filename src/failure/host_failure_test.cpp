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

// Every report the host can give, at every request, and the failure the run raises for
// it: the table row by row, critical errors included.
TEST(FailureNumberOf, EachReportAtEachRequest) {
    using R = FileRequest;
    struct Row {
        HostError error;
        int numbers[requestCount];  // in the order of FileRequest
    };
    // clang-format off
    const Row rows[] = {
        //                        input first creat after device write d.write
        {HostError::NotFound,        {53, 67, 53, 53, 68, 75, 57}},
        {HostError::PathNotFound,    {76, 76, 67, 67, 68, 75, 57}},
        {HostError::AccessDenied,    {75, 75, 75, 75, 75, 75, 57}},
        {HostError::SharingConflict, {70, 70, 75, 70, 70, 70, 57}},
        {HostError::DirectoryFull,   {53, 67, 67, 67, 68, 75, 57}},
        {HostError::NoFreeHandle,    {53, 67, 67, 67, 68, 75, 57}},
        // A full disk is never a missing file or a full folder.
        {HostError::DiskFull,        {61, 61, 61, 61, 68, 61, 57}},
        {HostError::Other,           {53, 67, 67, 67, 68, 75, 57}},
        {HostError::WriteProtected,  {70, 70, 70, 70, 70, 70, 70}},
        {HostError::UnknownUnit,     {68, 68, 68, 68, 68, 68, 68}},
        {HostError::OutOfPaper,      {27, 27, 27, 27, 27, 27, 27}},
        {HostError::WriteFault,      {25, 25, 25, 25, 25, 25, 25}},
        {HostError::NotReady,        {71, 71, 71, 71, 24, 71, 24}},
        {HostError::WrongMedium,     {72, 72, 72, 72, 57, 72, 57}},
        {HostError::DeviceFailure,   {57, 57, 57, 57, 57, 57, 57}},
    };
    // clang-format on
    const R requests[] = {R::InputOpening,         R::FirstOpening,  R::Creation,
                          R::OpeningAfterCreation, R::DeviceOpening, R::DiskTransfer,
                          R::DeviceTransfer};
    for (const Row& row : rows) {
        for (std::size_t i = 0; i < requestCount; ++i) {
            EXPECT_EQ(failureNumberOf(row.error, requests[i]), row.numbers[i])
                << "report " << static_cast<int>(row.error) << " at request " << i;
            try {
                raiseHostFailure(row.error, requests[i]);
                ADD_FAILURE() << "nothing raised";
            } catch (const RunFailure& failure) {
                EXPECT_EQ(failure.number(), row.numbers[i]);
                EXPECT_EQ(failure.message(), failureMessage(row.numbers[i]));
            }
        }
    }
}

// The three ways in which opening for output asks the host, and a closing that reports
// a full disk only then.
TEST(FailureNumberOf, TheRaisingFunctionsAskTheirColumns) {
    const auto numberRaised = [](auto raise) {
        try {
            raise();
        } catch (const RunFailure& failure) {
            return failure.number();
        }
        return 0;
    };
    EXPECT_EQ(numberRaised([] { raiseInputOpenFailure(HostError::DiskFull); }), 61);
    EXPECT_EQ(numberRaised([] {
                  raiseOutputOpenFailure(HostError::PathNotFound, OutputStep::FirstOpening);
              }),
              76);
    EXPECT_EQ(numberRaised(
                  [] { raiseOutputOpenFailure(HostError::SharingConflict, OutputStep::Creation); }),
              75);
    EXPECT_EQ(numberRaised([] {
                  raiseOutputOpenFailure(HostError::NotFound, OutputStep::OpeningAfterCreation);
              }),
              53);
    EXPECT_EQ(numberRaised([] { raiseDeviceOpenFailure(HostError::NotReady); }), 24);
    EXPECT_EQ(numberRaised([] { raiseIfWriteFailedAtClose(HostError::DiskFull, false); }), 61);
    EXPECT_EQ(numberRaised([] { raiseIfWriteFailedAtClose(HostError::DiskFull, true); }), 57);
    EXPECT_EQ(numberRaised([] { raiseIfWriteFailedAtClose(HostError::None, false); }), 0);
}

}  // namespace
}  // namespace fchron
