/*
 * Hands out this platform's sample paths and message texts as one constant object, whose static
 * storage keeps the returned reference valid.
 */
#include "platform/host_examples.h"

namespace fchron {

const HostExamples& hostExamples() {
    static constexpr HostExamples examples{
        "/srv/bbs",
        "/home/bbs/dosbox/c",
        "/var/log/fchron.log",
        "$HOME",
        '/',
        "sed -i 's/\\r*$/\\r/' fchron.cfg",
        "permission denied",
        "a mount point, or another user's file in a shared sticky folder"};
    return examples;
}

}  // namespace fchron
