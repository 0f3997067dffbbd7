#pragma once

#include "text/byte_string.h"
#include "text/fixed_field.h"

namespace fchron {

// The caller and time of the latest log-on line, carried from line to line.
struct CallerContext {
    FixedField<28> callerField;  // 28 zero bytes before the first log-on line
    ByteString timeField;        // empty before the first log-on line
};

}  // namespace fchron
