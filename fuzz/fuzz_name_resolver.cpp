// Name resolution on arbitrary names: it fails with 64 or 68 only, or gives a full name
// of at most 129 characters in upper-case eight-plus-three form, with no forbidden byte
// in what it took from the name. Opening the same name for input and for output, as a
// file or as a device name, fails only with the numbers opening can raise on an
// in-memory file system without refusals.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "failure/run_failure.h"
#include "files/line_reader.h"
#include "files/name_resolver.h"
#include "fuzz_check.h"
#include "platform/dos_name.h"
#include "platform/testing/fake_file_system.h"
#include "text/byte_string.h"

namespace fchron {
namespace {

using fuzz::require;

constexpr std::int16_t fileNumber = 1;

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// A directory deep enough that the 129-character limit is near: "C:\" and it take 120.
std::string deepDirectory() {
    std::string directory;
    for (int level = 1; level <= 13; ++level) {
        directory += (level > 1 ? "\\DIR" : "DIR") + std::string(level < 10 ? "0000" : "000") +
                     std::to_string(level);
    }
    return directory;
}

// Each component a name resolves to: not "." or "..", at most one dot, at most eight
// characters before it and three after.
void checkComponent(std::string_view component, bool last) {
    if (component.empty()) {
        return;  // a run of separators stays as written
    }
    require(component.front() != '.', "a component begins with a dot");
    const std::size_t dot = component.find('.');
    const std::string_view base = component.substr(0, dot);
    require(base.size() <= 8, "a name keeps more than eight characters before its dot");
    if (dot != std::string_view::npos) {
        const std::string_view extension = component.substr(dot + 1);
        require(extension.find('.') == std::string_view::npos, "a component has two dots");
        require(extension.size() <= 3, "an extension keeps more than three characters");
    }
    if (last) {
        require(component.find_first_of("*?") == std::string_view::npos,
                "a wildcard stands in the last component");
    }
}

void checkResolved(const ByteString& resolved, char drive) {
    require(resolved.size() <= maxResolvedNameLength, "a resolved name is longer than 129");
    require(resolved.size() >= 3 && resolved[0] == drive && resolved[1] == ':' &&
                isSeparator(resolved[2]),
            "a resolved name does not begin with its drive and the root");
    // The drive's colon is the resolver's own; the current directories are clean.
    const std::string_view path = std::string_view(resolved).substr(2);
    require(std::none_of(path.begin(), path.end(), isForbiddenInDosName),
            "a forbidden byte was taken from the name");
    require(std::none_of(path.begin(), path.end(), [](char c) { return c >= 'a' && c <= 'z'; }),
            "a lower-case letter was taken from the name");
    std::size_t start = 1;
    while (true) {
        const auto end = std::find_if(path.begin() + static_cast<std::ptrdiff_t>(start), path.end(),
                                      isSeparator);
        const auto length = static_cast<std::size_t>(end - path.begin()) - start;
        checkComponent(path.substr(start, length), end == path.end());
        if (end == path.end()) {
            break;
        }
        start += length + 1;
    }
}

// The failure number of resolving, or 0 with the resolved name.
int resolve(const ByteString& name, FileSystem& files, ByteString& resolved) {
    try {
        resolved = resolveFileName(name, files);
        return 0;
    } catch (const RunFailure& failure) {
        return failure.number();
    }
}

template <typename Open>
int failureOf(Open open) {
    try {
        open();
        return 0;
    } catch (const RunFailure& failure) {
        return failure.number();
    }
}

bool oneOf(int number, std::initializer_list<int> allowed) {
    return std::find(allowed.begin(), allowed.end(), number) != allowed.end();
}

// Opens the name for input, then for output, on a file system that holds a few files
// and every device but the third printer.
void checkOpening(const ByteString& name, const std::string& directory, int resolution) {
    FakeFileSystem fs;
    fs.setCurrentDirectory(directory);
    fs.addFile("C:\\" + directory + "\\FCHRON.CFG", "BBS\r\nC:\\TRIBBS\r\nC:\\UPL.TXT\r\n");
    fs.addFile("C:\\TRIBBS\\MWORK\\CALLERS.LOG", "Ann logged on at 10:00:00\r\n");
    for (const HostDevice device :
         {HostDevice::Keyboard, HostDevice::ConsoleOut, HostDevice::Serial1, HostDevice::Serial2,
          HostDevice::Printer1, HostDevice::Printer2}) {
        fs.addDevice(device, "typed\r\n");
    }
    LineReader reader(fs, [](std::string_view) {});
    const bool device = parseDeviceName(name).has_value();

    const int input = failureOf([&] { reader.openForInput(name, fileNumber); });
    if (input == 0) {
        reader.atEnd(fileNumber);
        reader.closeAll();
    }
    const int output = failureOf([&] { reader.openForOutput(name, fileNumber); });
    reader.closeAll();
    require(fs.openHandleCount() == 0, "a handle stayed open after closeAll");

    if (name.empty()) {
        require(input == failure::BadFileNameOrNumber && output == failure::BadFileNameOrNumber,
                "an empty name did not fail with 52");
    } else if (device) {
        require(oneOf(input,
                      {0, failure::BadFileMode, failure::BadFileName, failure::DeviceUnavailable}),
                "a device name failed for input with a number opening cannot raise");
        require(oneOf(output,
                      {0, failure::BadFileMode, failure::BadFileName, failure::DeviceUnavailable}),
                "a device name failed for output with a number opening cannot raise");
    } else if (resolution != 0) {
        require(input == resolution && output == resolution,
                "opening a name that does not resolve failed otherwise");
    } else {
        require(oneOf(input, {0, failure::FileNotFound, failure::PathFileAccessError,
                              failure::PathNotFound}),
                "opening a resolved name for input failed with a number it cannot raise");
        require(oneOf(output, {0, failure::PathFileAccessError, failure::PathNotFound}),
                "opening a resolved name for output failed with a number it cannot raise");
    }
}

void checkName(const ByteString& name, const std::string& directory) {
    FakeFileSystem fs;
    fs.setCurrentDirectory(directory);
    const bool hasDrive = name.size() >= 2 && name[1] == ':';
    const char drive = hasDrive ? upperAscii(name[0]) : 'C';
    const std::string_view rest = std::string_view(name).substr(hasDrive ? 2 : 0);
    const bool relative = rest.empty() || !isSeparator(rest.front());

    ByteString resolved;
    const int resolution = resolve(name, fs, resolved);
    require(oneOf(resolution, {0, failure::BadFileNameOrNumber, failure::BadFileName,
                               failure::DeviceUnavailable}),
            "resolution failed with a number other than 52, 64 or 68");
    // Only drive C exists.
    require((resolution == failure::DeviceUnavailable) == (relative && drive != 'C'),
            "68 does not stand for exactly a relative name on a missing drive");
    if (resolution == 0) {
        checkResolved(resolved, drive);
    }
    checkOpening(name, directory, resolution);
}

}  // namespace
}  // namespace fchron

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fchron::ByteString name(reinterpret_cast<const char*>(data), size);
    static const std::array<std::string, 4> directories{"", "DATA", "TRIBBS\\MWORK",
                                                        fchron::deepDirectory()};
    for (const std::string& directory : directories) {
        fchron::checkName(name, directory);
    }
    return 0;
}
