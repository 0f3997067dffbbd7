#include "files/name_resolver.h"

#include <array>
#include <limits>
#include <string_view>
#include <utility>

#include "failure/run_failure.h"
#include "platform/dos_name.h"

namespace fchron {

namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

bool isWildcard(char c) {
    return c == '*' || c == '?';
}

[[noreturn]] void badFileName() {
    raiseOrdinary(failure::BadFileName);
}

// Where a resolved name starts: at a drive's root or current directory ("C:\\",
// "C:\\DATA\\"), or, for a relative name on a drive whose relative names start at the
// host's working folder, at nothing at all: the name is then its relative part alone.
struct NameStart {
    ByteString text;
    bool atWorkingFolder = false;
    // How far ".." may climb out of the working folder: a name that gives its drive
    // stays on that drive, whose folder is its floor; one without a drive may go anywhere.
    std::size_t climbsAllowed = std::numeric_limits<std::size_t>::max();
};

// The full name, built one character of the given name at a time, so that each
// rule applies at the character where it breaks.
class ResolvedName {
  public:
    explicit ResolvedName(NameStart start)
        : result_(std::move(start.text)),
          floor_(start.atWorkingFolder ? 0 : driveLength),
          atWorkingFolder_(start.atWorkingFolder),
          climbsLeft_(start.climbsAllowed) {
        if (result_.size() > maxResolvedNameLength) {
            badFileName();
        }
    }

    void add(char c) {
        if (isSeparator(c)) {
            addSeparator(c);
        } else {
            addCharacter(c);
        }
    }

    ByteString finish() {
        // Wildcards may stand in directories, where the host takes them literally,
        // but never in the name of the file itself.
        if (component_.hasWildcard) {
            badFileName();
        }
        endComponent();
        return std::move(result_);
    }

  private:
    struct Component {
        DosComponent form;
        int leadingDots = 0;  // 1 for ".", 2 for ".." so far
        bool hasWildcard = false;
    };

    static constexpr std::size_t driveLength = 2;  // "C:"

    void append(char c) {
        if (result_.size() == maxResolvedNameLength) {
            badFileName();
        }
        result_.push_back(c);
    }

    void addSeparator(char c) {
        // A name relative to the working folder never begins with a separator, which
        // would make it start at a root.
        if (!endComponent() && !(atWorkingFolder_ && result_.empty())) {
            append(c);
        }
    }

    void addCharacter(char c) {
        if (isForbiddenInDosName(c)) {
            badFileName();
        }
        if (c == '.' && component_.form.empty()) {
            addLeadingDot();
            return;
        }
        if (component_.leadingDots > 0) {
            badFileName();  // a dot-led name such as .abc
        }
        component_.hasWildcard = component_.hasWildcard || isWildcard(c);
        const DosComponent::Step step = component_.form.add(c);
        if (step.secondDot) {
            badFileName();
        }
        for (int i = 0; i < step.count; ++i) {
            append(step.bytes[i]);
        }
    }

    void addLeadingDot() {
        if (component_.leadingDots == 2) {
            badFileName();  // "..."
        }
        ++component_.leadingDots;
        append('.');
    }

    // Ends the component in progress; true when it was "." or a ".." that took the
    // component before it away: these take the separator after them away with them.
    bool endComponent() {
        const int dots = component_.leadingDots;
        component_ = Component{};
        if (dots == 0) {
            return false;
        }
        result_.resize(result_.size() - dots);
        return dots == 1 || removeLastComponent();
    }

    // False when the ".." stays instead: at the start of a name relative to the
    // working folder, where it climbs out of that folder on the host.
    bool removeLastComponent() {
        std::size_t end = result_.size();
        while (end > floor_ && isSeparator(result_[end - 1])) {
            --end;
        }
        std::size_t begin = end;
        while (begin > floor_ && !isSeparator(result_[begin - 1])) {
            --begin;
        }
        const std::string_view last = std::string_view(result_).substr(begin, end - begin);
        if (atWorkingFolder_ && (last.empty() || last == "..")) {
            if (climbsLeft_ == 0) {
                badFileName();  // ".." above the drive's own folder
            }
            --climbsLeft_;
            append('.');
            append('.');
            return false;
        }
        if (end == floor_) {
            badFileName();  // ".." at the root
        }
        result_.resize(begin);
        return true;
    }

    ByteString result_;
    std::size_t floor_;  // the start that ".." may not remove
    bool atWorkingFolder_;
    std::size_t climbsLeft_;
    Component component_;
};

// The drive letter and, for a name that does not start at the root, the current
// directory of that drive, unless that is the host's working folder.
NameStart startOfName(char drive, bool driveGiven, std::string_view rest, FileSystem& files) {
    ByteString start{drive, ':'};
    if (!rest.empty() && isSeparator(rest.front())) {
        return {start};
    }
    if (files.relativeToWorkingFolder(drive)) {
        NameStart working{{}, true};
        if (driveGiven) {
            working.climbsAllowed = files.workingFolderDepth(drive);
        }
        return working;
    }
    const std::optional<std::string> directory = files.currentDirectory(drive);
    if (!directory) {
        raiseOrdinary(failure::DeviceUnavailable);
    }
    start += '\\';
    start += *directory;
    if (start.back() != '\\') {
        start += '\\';
    }
    return {start};
}

struct DeviceEntry {
    std::string_view name;
    NamedDevice device;
};

constexpr std::array<DeviceEntry, 9> deviceNames{{
    {"KYBD", NamedDevice::Keyboard},
    {"SCRN", NamedDevice::Screen},
    {"CONS", NamedDevice::Console},
    {"COM1", NamedDevice::Serial1},
    {"COM2", NamedDevice::Serial2},
    {"LPT1", NamedDevice::Printer1},
    {"LPT2", NamedDevice::Printer2},
    {"LPT3", NamedDevice::Printer3},
    {"PIPE", NamedDevice::Pipe},
}};

constexpr std::size_t deviceColon = 4;

bool isPrinter(NamedDevice device) {
    return device == NamedDevice::Printer1 || device == NamedDevice::Printer2 ||
           device == NamedDevice::Printer3;
}

}  // namespace

std::optional<DeviceName> parseDeviceName(const ByteString& name) {
    if (name.size() <= deviceColon || name[deviceColon] != ':') {
        return std::nullopt;
    }
    ByteString head(name, 0, deviceColon);
    for (char& c : head) {
        c = upperAscii(c);
    }
    for (const DeviceEntry& entry : deviceNames) {
        if (head == entry.name) {
            return DeviceName{entry.device, name.substr(deviceColon + 1)};
        }
    }
    return std::nullopt;
}

std::string deviceNameOf(NamedDevice device) {
    for (const DeviceEntry& entry : deviceNames) {
        if (entry.device == device) {
            return std::string(entry.name) + ':';
        }
    }
    return {};
}

void checkDeviceOptions(const DeviceName& name) {
    if (!isPrinter(name.device)) {
        return;
    }
    ByteString word(withoutSurroundingSpaces(name.options));
    for (char& c : word) {
        c = upperAscii(c);
    }
    if (!word.empty() && word != "BIN") {
        badFileName();
    }
}

void checkDeviceDirection(NamedDevice device, FileMode mode) {
    if (device == NamedDevice::Pipe) {
        raiseOrdinary(failure::DeviceUnavailable);
    }
    const bool input = mode == FileMode::Input;
    const bool allowed = input
                             ? device == NamedDevice::Keyboard || device == NamedDevice::Serial1 ||
                                   device == NamedDevice::Serial2
                             : device != NamedDevice::Keyboard;
    if (!allowed) {
        raiseOrdinary(failure::BadFileMode);
    }
}

ByteString resolveFileName(const ByteString& name, FileSystem& files) {
    const bool hasDrive = name.size() >= 2 && name[1] == ':';
    const char drive = hasDrive ? upperAscii(name[0]) : files.currentDrive();
    const std::string_view rest = std::string_view(name).substr(hasDrive ? 2 : 0);
    ResolvedName resolved(startOfName(drive, hasDrive, rest, files));
    for (char c : rest) {
        resolved.add(c);
    }
    return resolved.finish();
}

HostDevice hostDeviceOf(NamedDevice device) {
    switch (device) {
        case NamedDevice::Keyboard:
            return HostDevice::Keyboard;
        case NamedDevice::Serial1:
            return HostDevice::Serial1;
        case NamedDevice::Serial2:
            return HostDevice::Serial2;
        case NamedDevice::Printer1:
            return HostDevice::Printer1;
        case NamedDevice::Printer2:
            return HostDevice::Printer2;
        case NamedDevice::Printer3:
            return HostDevice::Printer3;
        default:
            return HostDevice::ConsoleOut;
    }
}

}  // namespace fchron
