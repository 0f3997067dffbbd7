#include "platform/win32/system_info.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace fchron {
namespace {

constexpr UINT noBoxes = SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX | SEM_NOGPFAULTERRORBOX;

TEST(Win32SystemInfoTest, ReportsAVersionStartUpAccepts) {
    Win32SystemInfo system;
    const SystemVersion version = system.version();
    EXPECT_EQ(version.major, 6);
    EXPECT_EQ(version.minor, 22);
    EXPECT_FALSE(system.breakChecking());
    system.setBreakChecking(true);
    EXPECT_FALSE(system.breakChecking());
}

// Windows' boxes are off while the run has the critical errors, and the mode found is
// back afterwards, whatever it held.
TEST(Win32SystemInfoTest, TakesTheCriticalErrorsOverAndGivesTheModeBack) {
    const UINT before = ::GetErrorMode();
    for (const UINT found : {0u, static_cast<UINT>(SEM_NOOPENFILEERRORBOX)}) {
        SCOPED_TRACE(found);
        ::SetErrorMode(found);
        Win32SystemInfo system;
        system.takeOverCriticalErrors();
        EXPECT_EQ(::GetErrorMode(), found | noBoxes);
        system.takeOverCriticalErrors();  // a second time keeps the mode first found
        system.giveBackCriticalErrors();
        EXPECT_EQ(::GetErrorMode(), found);
        system.giveBackCriticalErrors();
        EXPECT_EQ(::GetErrorMode(), found);
    }
    ::SetErrorMode(before);
}

}  // namespace
}  // namespace fchron
