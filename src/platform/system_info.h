#pragma once

namespace fchron {

struct SystemVersion {
    int major = 0;
    int minor = 0;
};

// The operating system as start-up sees it.
class SystemInfo {
  public:
    virtual ~SystemInfo() = default;
    // The version in DOS terms; the POSIX host reports a supported one.
    virtual SystemVersion version() = 0;
    // Takes over disk and device failures so that they become failures of the
    // operation under way and the user is never prompted; gives them back at the end.
    virtual void takeOverCriticalErrors() = 0;
    virtual void giveBackCriticalErrors() = 0;
    // The extended Ctrl-Break checking; nothing to switch on a POSIX host.
    virtual bool breakChecking() = 0;
    virtual void setBreakChecking(bool on) = 0;
};

}  // namespace fchron
