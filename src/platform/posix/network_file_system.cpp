#include "platform/posix/network_file_system.h"

#include <array>

namespace fchron {

namespace {

struct KnownType {
    std::uint64_t type;
    std::string_view name;
};

// The magic numbers of linux/magic.h and of the file systems that keep their own.
constexpr std::array<KnownType, 13> networkTypes{{
    {0x6969, "nfs"},
    {0x517B, "smb"},
    {0xFF534D42, "cifs"},
    {0xFE534D42, "smb2"},
    {0x65735546, "fuse"},
    {0x01021997, "9p"},
    {0x73757245, "coda"},
    {0x5346414F, "afs"},
    {0x6B414653, "afs"},
    {0x00C36400, "ceph"},
    {0x564C, "ncp"},
    {0x786F4256, "vboxsf"},
    {0x0BD00BD0, "lustre"},
}};

}  // namespace

std::string_view networkFileSystemName(std::uint64_t statfsType) {
    for (const KnownType& known : networkTypes) {
        if (known.type == (statfsType & 0xFFFFFFFFu)) {
            return known.name;
        }
    }
    return {};
}

}  // namespace fchron
