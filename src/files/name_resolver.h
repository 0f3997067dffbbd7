#pragma once

#include <optional>
#include <string>

#include "files/open_file.h"
#include "platform/file_system.h"
#include "text/byte_string.h"

namespace fchron {

inline constexpr std::size_t maxResolvedNameLength = 129;

// A name of at least five characters whose fifth is ":" and whose first four name
// one of the devices; what follows the colon are the device's options.
struct DeviceName {
    NamedDevice device = NamedDevice::None;
    ByteString options;
};

// The device a name names, or nullopt when it is a file name (including "LPT1"
// without its colon).
std::optional<DeviceName> parseDeviceName(const ByteString& name);

// The device's name with its colon ("LPT1:").
std::string deviceNameOf(NamedDevice device);

// The host's device a device name reaches; the screen and console devices reach
// standard output.
HostDevice hostDeviceOf(NamedDevice device);

// Raises 64 when the options after the colon are not allowed for the device: the
// printers take only spaces or the word BIN; the other devices ignore them.
void checkDeviceOptions(const DeviceName& name);

// Raises 68 for the pipe device and 54 when the device does not work in that direction.
void checkDeviceDirection(NamedDevice device, FileMode mode);

// Turns a file name into the full upper-case eight-plus-three name handed to the
// file system ("fchron.cfg" -> "C:\DATA\FCHRON.CFG"). On a drive whose relative names
// start at the host's working folder, a relative name becomes its relative part alone
// ("fchron.cfg" -> "FCHRON.CFG", "..\x.txt" -> "..\X.TXT"): the working folder is not
// parsed, and only what the name itself says counts towards its length. Raises 64
// for a name that breaks a naming rule and 68 for a relative name on a drive that
// does not exist.
ByteString resolveFileName(const ByteString& name, FileSystem& files);

}  // namespace fchron
