# The Debian package of what `cmake --install` installs: `cpack -G DEB` (or the `package`
# target) in a build folder writes fchron_<version>_<arch>.deb there. Its dependencies
# come from dpkg-shlibdeps (the C++ runtime is linked in, so only the C library's).
set(CPACK_PACKAGE_NAME fchron)
set(CPACK_PACKAGE_VENDOR "Filechronicle developers")
set(CPACK_PACKAGE_CONTACT "Filechronicle developers <dev@filechronicle.invalid>"
    CACHE STRING "The package's maintainer, as Name <address>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bulletin of the twelve latest uploads for TriBBS")
set(CPACK_PACKAGE_DESCRIPTION
    "Filechronicle (fchron) reads the caller log of a TriBBS bulletin-board
system and rewrites a twenty-line bulletin of the twelve newest uploads,
with the caller and the time of each, in TriBBS colour codes, while a
one-screen status display shows on the terminal. It re-creates an MS-DOS
program byte for byte and reads DOS paths from its fchron.cfg; its options
serve cron (--quiet), finding what is wrong (--check), a BBS inside a DOS
emulator's folder (--drive) and seeing the bulletin as callers do
(--preview).")
# Each build's package is newer than the one before, so that installing it over an older
# one (apt install ./fchron_*.deb) upgrades the program, while the program itself, its
# banner, bulletin and --version, stay the release's PROJECT_VERSION: the package is
# PROJECT_VERSION.N, N the count of commits to HEAD. Outside a git checkout N is
# FCHRON_PACKAGE_BUILD when given, else 0. A new commit or checkout configures anew.
find_package(Git QUIET)
set(FCHRON_PACKAGE_BUILD "" CACHE STRING "The package's build number outside a git checkout")
set(fchron_build_number 0)
if(FCHRON_PACKAGE_BUILD)
  set(fchron_build_number ${FCHRON_PACKAGE_BUILD})
elseif(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-list --count HEAD
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE fchron_commits
                  RESULT_VARIABLE fchron_status OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --path-format=absolute --git-path logs/HEAD
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE fchron_head_log
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(fchron_status EQUAL 0 AND fchron_commits MATCHES "^[0-9]+$")
    set(fchron_build_number ${fchron_commits})
    if(EXISTS "${fchron_head_log}")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${fchron_head_log})
    endif()
  endif()
endif()
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION}.${fchron_build_number})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The architecture is the one the program is built for, named as Debian names it (arm64
# for aarch64-linux-gnu): CPack alone would name the build machine's in a cross build.
set(fchron_triplet ${CMAKE_CXX_COMPILER_TARGET})  # clang's --target, if given
if(NOT fchron_triplet)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine OUTPUT_VARIABLE fchron_triplet
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
execute_process(COMMAND dpkg-architecture -t ${fchron_triplet} -qDEB_HOST_ARCH
                OUTPUT_VARIABLE fchron_deb_architecture RESULT_VARIABLE fchron_status
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(fchron_status EQUAL 0 AND fchron_deb_architecture)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${fchron_deb_architecture})
endif()
# dpkg-shlibdeps knows the libraries of the build machine's architecture only. A cross
# build depends on the target's C library from the version it was built against on: the
# version in its headers (the C++ runtime is linked in, so nothing else is needed).
if(CMAKE_CROSSCOMPILING)
  file(WRITE ${CMAKE_BINARY_DIR}/CMakeFiles/glibc_version.h
       "#include <features.h>\nglibc __GLIBC__ __GLIBC_MINOR__\n")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -E -P ${CMAKE_BINARY_DIR}/CMakeFiles/glibc_version.h
                  OUTPUT_VARIABLE fchron_glibc ERROR_QUIET)
  if(fchron_glibc MATCHES "glibc ([0-9]+) ([0-9]+)")
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= ${CMAKE_MATCH_1}.${CMAKE_MATCH_2})")
  endif()
endif()
set(CPACK_STRIP_FILES ON)
# What only the package has, in a component that a plain `cmake --install` leaves out:
# the copyright in Debian's machine-readable form, the changelog, and lintian's
# overrides for what it notes but is meant so. The package holds every component.
fchron_gzip(changelog_gz ${CMAKE_BINARY_DIR}/changelog)
# The latest entry names the package's version.
file(READ doc/debian/changelog fchron_changelog)
string(REGEX REPLACE "^fchron \\([^)]*\\)" "fchron (${CPACK_PACKAGE_VERSION})" fchron_changelog
       "${fchron_changelog}")
file(WRITE ${CMAKE_BINARY_DIR}/CMakeFiles/changelog "${fchron_changelog}")
configure_file(${CMAKE_BINARY_DIR}/CMakeFiles/changelog ${CMAKE_BINARY_DIR}/changelog COPYONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/doc/debian/changelog)
install(FILES doc/debian/copyright ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES doc/debian/lintian-overrides DESTINATION share/lintian/overrides RENAME fchron
        COMPONENT deb EXCLUDE_FROM_ALL)
set(CPACK_COMPONENTS_ALL Unspecified deb)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL_IN_ONE_PACKAGE ON)
# `package_source`: the tracked tree, without builds or the fuzzers' working corpus.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/\\.git$" "/build/" "/fuzz/corpus-work/")
include(CPack)
