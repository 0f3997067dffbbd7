#pragma once

#include "text/byte_string.h"

namespace fchron {

// The three lines of fchron.cfg and the caller-log path formed from the second.
struct RunConfig {
    ByteString bbsName;
    ByteString tribbsDir;
    ByteString callersLogPath;
    ByteString bulletinPath;
};

}  // namespace fchron
