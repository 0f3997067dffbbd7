#include "platform/host_examples.h"

namespace fchron {

const HostExamples& hostExamples() {
    static constexpr HostExamples examples{
        "D:\\BBS",
        "D:\\DOSBox\\c",
        "D:\\BBS\\fchron.log",
        "%USERPROFILE%",
        '\\',
        "save it again in Notepad with Windows (CRLF) line ends"};
    return examples;
}

}  // namespace fchron
