#include "platform/host_examples.h"

namespace fchron {

const HostExamples& hostExamples() {
    static constexpr HostExamples examples{
        "D:\\BBS",
        "D:\\DOSBox\\c",
        "D:\\BBS\\fchron.log",
        "%USERPROFILE%",
        '\\',
        "save it again in Notepad with Windows (CRLF) line ends",
        "access denied",
        "another program holds it open, or its permissions let it be written but not replaced"};
    return examples;
}

}  // namespace fchron
