#pragma once
// For tests: the number of the failure an operation raises.

#include <gtest/gtest.h>

#include <optional>

#include "failure/run_failure.h"

namespace fchron {

// Runs an operation that must fail and returns the failure's number; the failure carries
// that number's own message, and the class asked for, if one is.
template <typename Operation>
int failureNumberOf(Operation operation, std::optional<FailureClass> expectedClass = {}) {
    try {
        operation();
    } catch (const RunFailure& failure) {
        EXPECT_EQ(failure.message(), failureMessage(failure.number()));
        if (expectedClass) {
            EXPECT_EQ(failure.failureClass(), *expectedClass);
        }
        return failure.number();
    }
    ADD_FAILURE() << "no failure was raised";
    return 0;
}

}  // namespace fchron
