#pragma once

#include <string_view>

namespace fchron {

// The host's own spelling of what --help and the messages show as examples, so that
// a sysop on either host reads paths as the host writes them.
struct HostExamples {
    std::string_view bbsFolder;    // a folder that holds fchron.cfg ("/srv/bbs")
    std::string_view driveFolder;  // an emulator's drive C: ("/home/bbs/dosbox/c")
    std::string_view logFile;      // a file for --log ("/var/log/fchron.log")
    std::string_view homeWord;     // the home folder as the host's shell writes it ("$HOME")
    char separator;                // between a folder and its entries in a host path
    // How fchron.cfg's lines get CR LF with nothing but the host's own tools.
    std::string_view lineEndFix;
    // What the host calls a refusal for want of permission ("permission denied").
    std::string_view refusalWord;
    // Why a file may be written but not replaced, in the host's terms.
    std::string_view inPlaceReasons;
};

const HostExamples& hostExamples();

}  // namespace fchron
