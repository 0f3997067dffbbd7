# Shared by the toolchain files beside it: a cross build for Linux with Debian's cross
# compiler for TRIPLET (g++-TRIPLET), its C library under /usr/TRIPLET, and the program
# and its tests run under qemu-user's QEMU. Set TRIPLET, QEMU and CMAKE_SYSTEM_PROCESSOR,
# then include this file.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TRIPLET}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# gtest_discover_tests lists a test program's tests by running it, under qemu here.
set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU})
