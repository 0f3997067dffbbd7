#include "platform/posix/standard_output.h"
#include "platform/standard_streams.h"

#include "platform/posix/whole_write.h"

#include <cstring>

namespace fchron {

void writeWithoutMemory(int stream, std::string_view bytes) {
    writeWhole(stream, bytes);
}

// A write error drops the bytes refused: a closed pipe or a full disk must not
// end the run.
void PosixStandardOutput::writeOut(std::string_view bytes) {
    const int refusal = writeWhole(descriptor_, bytes);
    if (refusal != 0 && refusedWith_ == 0) {
        refusedWith_ = refusal;
    }
}

std::string PosixStandardOutput::writeFailure() const {
    return refusedWith_ == 0 ? std::string() : std::string(std::strerror(refusedWith_));
}

}  // namespace fchron
