#include "platform/win32/ownership.h"

#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

#include "platform/win32/wide_text.h"

namespace fchron {

namespace {

std::string accountName(PSID sid) {
    wchar_t name[256];
    wchar_t domain[256];
    DWORD nameSize = 256;
    DWORD domainSize = 256;
    SID_NAME_USE use{};
    if (!::LookupAccountSidW(nullptr, sid, name, &nameSize, domain, &domainSize, &use)) {
        return {};
    }
    return bytesOfWide(std::wstring_view(name, nameSize));
}

}  // namespace

std::string ownershipAt(const std::wstring& path) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    std::string text;
    if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                                nullptr, nullptr, nullptr, &descriptor) == ERROR_SUCCESS) {
        const std::string name = accountName(owner);
        if (!name.empty()) {
            text = "owner " + name;
        }
        ::LocalFree(descriptor);
    }
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        text += std::string(text.empty() ? "" : ", ") + "read-only";
    }
    return text;
}

std::string runsAsText() {
    wchar_t name[257];
    DWORD size = 257;
    if (!::GetUserNameW(name, &size) || size == 0) {
        return {};
    }
    return "user " + bytesOfWide(std::wstring_view(name, size - 1));
}

}  // namespace fchron
