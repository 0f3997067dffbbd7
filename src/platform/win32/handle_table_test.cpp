#include "platform/win32/handle_table.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace fchron {
namespace {

Win32HandleTable::NativeHandle fakeHandle(int n) {
    return reinterpret_cast<Win32HandleTable::NativeHandle>(static_cast<INT_PTR>(0x100 + n));
}

TEST(Win32HandleTableTest, NumbersStandForTheirHandlesAndTheLowestFreeIsReused) {
    Win32HandleTable table;
    const FileHandle a = table.add(fakeHandle(1));
    const FileHandle b = table.add(fakeHandle(2));
    const FileHandle c = table.add(fakeHandle(3));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(table.find(b), fakeHandle(2));
    EXPECT_EQ(table.remove(b), fakeHandle(2));
    EXPECT_EQ(table.find(b), INVALID_HANDLE_VALUE);
    EXPECT_EQ(table.remove(b), INVALID_HANDLE_VALUE);
    EXPECT_EQ(table.add(fakeHandle(4)), 1);
    EXPECT_EQ(table.add(fakeHandle(5)), 3);
    EXPECT_EQ(table.find(c), fakeHandle(3));
    EXPECT_EQ(table.find(-1), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(table.empty());
}

}  // namespace
}  // namespace fchron
